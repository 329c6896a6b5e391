#include "net/net_play.h"

#include <algorithm>

#include "game/area_map.h"
#include "game/bombs.h"
#include "game/computer_players.h"
#include "game/cues.h"
#include "game/game_hooks.h"
#include "game/game_state.h"
#include "game/play_on.h"
#include "game/players.h"
#include "game/round.h"
#include "game/scores.h"
#include "game/send.h"
#include "game/status_line.h"

namespace detonia {

namespace {

template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang before 17).
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

bool IsHostType(uint8_t type) {
  return type == uint8_t(MessageType::Input) || type == uint8_t(MessageType::JoinRequest);
}

}  // namespace

void NetPlay::OnAddPlayer(const SessionPlayer& player) {
  if (!state_.HostRole || !session_ || player.Id == session_->OwnPlayer().Id) return;
  MachineEvent joins = MachineEventOf(MachineEvent::Kind::Joins, player.Id);
  joins.Name = player.Name;
  Apply(joins);
}

void NetPlay::OnDeletePlayer(const SessionPlayer& player, int) {
  if (!state_.HostRole) return;
  Apply(MachineEventOf(MachineEvent::Kind::Leaves, player.Id));
}

void NetPlay::Apply(const MachineEvent& event) {
  if (HostApplies) HostApplies(event);
  if (const std::string refused = ApplyMachineEvent(state_, hooks_, event); !refused.empty()) Refuse(refused);
}

void NetPlay::Refuse(const std::string& why) {
  ++refused_;
  lastRefusal_ = why;
}

void NetPlay::OnMessage(const SessionPlayer& from, int, std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;
  const uint8_t type = bytes[0];
  const bool chat = type == uint8_t(MessageType::Chat);
  // Each role reads only its own types; anything else is ignored without a trace.
  if (state_.HostRole && !(chat || IsHostType(type))) return;
  if (state_.ClientRole && (IsHostType(type) || type < 1 || type > MessageTypeCount)) return;
  // Only the host may change a client's game.
  if (state_.ClientRole && !chat && (!session_ || from.Id != session_->HostId()))
    return Refuse(std::string(MessageName(type)) + " from a machine that is not the host");
  DecodeResult decoded = DecodeMessage(bytes);
  if (!decoded.Valid) return Refuse(decoded.Error);
  // A chat line is shown as coming from the machine the session says sent it, whatever it
  // says itself.
  if (auto* line = std::get_if<MsgChat>(&decoded.Decoded)) line->Sender.Assign(from.Name);
  if (state_.HostRole)
    HostReceives(from, decoded.Decoded);
  else if (state_.ClientRole)
    ClientReceives(decoded.Decoded, from.Id);
}

void NetPlay::HostReceives(const SessionPlayer& from, const Message& message) {
  std::visit(Overloaded{
                 [&](const MsgInput& input) {
                   MachineEvent event = MachineEventOf(MachineEvent::Kind::Input, from.Id);
                   event.Input = input;
                   Apply(event);
                 },
                 [&](const MsgJoinRequest& request) {
                   MachineEvent event = MachineEventOf(MachineEvent::Kind::Requests, from.Id);
                   event.Request = request;
                   Apply(event);
                 },
                 [&](const MsgChat& chat) {
                   if (ShowChat) ShowChat(chat);
                 },
                 [](const auto&) {},
             },
             message);
}

void NetPlay::ClientReceives(const Message& message, int32_t sender) {
  GameState& s = state_;
  std::visit(Overloaded{
                 [&](const MsgArea& area) {
                   s.HostId = sender;
                   s.Area = area.Area;
                   ShowAreaStatus(s, hooks_);
                   hooks_.Display().FitViewToArea(s.Area.Width, s.Area.Height);
                   s.GroundDirty = true;
                   s.CreateEnabled[1] = s.CreateEnabled[2] = true;
                   hooks_.Display().MenuStateChanged();
                   hooks_.Display().LayoutWindow();
                   // The host's round reset after a game over ends here: its players come back.
                   for (const ReturningPlayer& back : TakeReturningPlayers(s))
                     CreateLocalPlayer(s, hooks_, back.Player, back.Name, back.Team, back.PlayerClass);
                 },
                 [&](const MsgPlayerMoves& moves) {
                   for (int i = 0; i < moves.Count; ++i) {
                     const PlayerMoveEntry& entry = moves.Entries[i];
                     PlayerSlot& player = s.Players[entry.Slot];
                     player.X = entry.X;
                     player.Y = entry.Y;
                     player.Frame = entry.Frame;
                     if (entry.Frame == FirstAppearingFrame) PlayCue(s, hooks_, Cue::Appear);
                     if (entry.Frame == DeadFrame) PlayCue(s, hooks_, Cue::Die);
                   }
                 },
                 [&](const MsgSetCell& cell) {
                   const uint8_t before = CellValue(s.Area, cell.Layer, cell.Column, cell.Row);
                   if (cell.Layer == BonusLayer && cell.Value == 0 && before != 0) {
                     PlayCue(s, hooks_, Cue::Take);
                     hooks_.Display().BonusTaken(cell.Column, cell.Row, before);
                     NoteBonusTakenForComputerPlayers(s, cell.Column, cell.Row, before);
                   }
                   if (cell.Layer == GroundLayer && cell.Value >= TerritoryOf(1) && cell.Value <= TerritoryOf(TeamCount))
                     PlayCue(s, hooks_, Cue::Place);
                   if (cell.Layer == BlockLayer && cell.Value == BlockBuildingStage1) PlayCue(s, hooks_, Cue::Build);
                   SetCell(s, hooks_, cell.Layer, cell.Column, cell.Row, cell.Value);
                 },
                 [&](const MsgPlayerCreated& created) {
                   ApplyPlayerCreated(s, created);
                   ClaimLocalPlayerSlot(s, created);
                   ClaimComputerPlayerSlot(s, created);
                 },
                 [&](const MsgBombPlaced& placed) {
                   ApplyBombPlaced(s, hooks_, placed);
                   NoteBombPlacedForComputerPlayers(s, placed.Bomb);
                 },
                 [&](const MsgBombStage& stage) {
                   s.Bombs[stage.Bomb].Fuse = stage.Fuse;
                   if (stage.Fuse == FuseExplode) PlayCue(s, hooks_, Cue::Boom);
                 },
                 [&](const MsgBombRemoved& removed) {
                   NoteBombRemovedForComputerPlayers(s, removed.Bomb);
                   RemoveBomb(s, hooks_, removed.Bomb);
                 },
                 [&](const MsgScores& scores) {
                   std::copy(scores.Teams.begin(), scores.Teams.end(), s.Scores.begin() + 1);
                   UpdateScores(s, hooks_);
                 },
                 [&](const MsgPlayerRemoved& removed) { RemovePlayer(s, hooks_, removed.Slot & 0xFF); },
                 [&](const MsgFlagCarriers& flags) {
                   std::copy(flags.Carriers.begin(), flags.Carriers.end(), s.FlagCarrier.begin() + 1);
                   s.HostTablesComplete = true;
                 },
                 [&](const MsgSettings& settings) {
                   s.Settings.FlagsEnabled = settings.FlagsEnabled;
                   s.Settings.MinesEnabled = settings.MinesEnabled;
                   s.GroundDirty = true;
                 },
                 [&](const MsgGameOver& over) {
                   std::copy(over.TeamPresent.begin(), over.TeamPresent.end(), s.TeamPresent.begin() + 1);
                   GameOver(s, hooks_);
                 },
                 [&](const MsgChat& chat) {
                   if (ShowChat) ShowChat(chat);
                 },
                 [](const auto&) {},
             },
             message);
}

}  // namespace detonia
