/*
 * Turns session events into changes of the game according to the machine's role. On a host, joins,
 * departures, inputs and join requests become MachineEvents that pass through Apply; on a client,
 * decoded host messages go to ApplyHostMessage. OnMessage filters by role and sender before
 * decoding, and Refuse keeps the count and last reason.
 */
#include "net/net_play.h"

#include <variant>

#include "game/game_hooks.h"
#include "game/game_state.h"

namespace detonia {

namespace {

bool IsHostType(uint8_t type) {
  return type == uint8_t(MessageType::Input) || type == uint8_t(MessageType::JoinRequest);
}

}  // namespace

void NetPlay::OnAddPlayer(const SessionPlayer& player) {
  // The session also announces the host's own player, which must not become a joining machine.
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
  // HostApplies runs before the outcome is known, so it also sees events that ApplyMachineEvent
  // then refuses.
  if (HostApplies) HostApplies(event);
  if (const std::string refused = ApplyMachineEvent(state_, hooks_, event); !refused.empty()) Refuse(refused);
}

void NetPlay::Refuse(const std::string& why) {
  ++refused_;
  lastRefusal_ = why;
}

void NetPlay::OnMessage(const SessionPlayer& from, int, std::span<const uint8_t> bytes) {
  // Guards the read of the type byte below.
  if (bytes.empty()) return;
  const uint8_t type = bytes[0];
  const bool chat = type == uint8_t(MessageType::Chat);
  // Each role reads only its own types; anything else is ignored without a trace.
  if (state_.HostRole && !(chat || IsHostType(type))) return;
  // Dropping unknown types here means the refusal below always has a real message name.
  if (state_.ClientRole && (IsHostType(type) || type < 1 || type > MessageTypeCount)) return;
  // Only the host may change a client's game.
  if (state_.ClientRole && !chat && (!session_ || from.Id != session_->HostId()))
    return Refuse(std::string(MessageName(type)) + " from a machine that is not the host");
  DecodeResult decoded = DecodeMessage(bytes);
  if (!decoded.Valid) return Refuse(decoded.Error);
  // A chat line is shown as coming from the machine the session says sent it, whatever it
  // says itself.
  if (auto* line = std::get_if<MsgChat>(&decoded.Decoded)) line->Sender.Assign(from.Name);
  // With neither role set, a valid message ends here without effect.
  if (state_.HostRole)
    HostReceives(from, decoded.Decoded);
  else if (state_.ClientRole)
    ClientReceives(decoded.Decoded, from.Id);
}

void NetPlay::HostReceives(const SessionPlayer& from, const Message& message) {
  if (const auto* input = std::get_if<MsgInput>(&message)) {
    // The machine's id comes from the session, not from the message's contents.
    MachineEvent event = MachineEventOf(MachineEvent::Kind::Input, from.Id);
    event.Input = *input;
    Apply(event);
  } else if (const auto* request = std::get_if<MsgJoinRequest>(&message)) {
    MachineEvent event = MachineEventOf(MachineEvent::Kind::Requests, from.Id);
    event.Request = *request;
    Apply(event);
  } else if (const auto* chat = std::get_if<MsgChat>(&message)) {
    if (ShowChat) ShowChat(*chat);
  }
}

void NetPlay::ClientReceives(const Message& message, int32_t sender) {
  // Chat only reaches the display callback, if one is set, and never the game state.
  if (const auto* chat = std::get_if<MsgChat>(&message)) {
    if (ShowChat) ShowChat(*chat);
    return;
  }
  ApplyHostMessage(state_, hooks_, message, sender);
}

}  // namespace detonia
