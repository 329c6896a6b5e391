#include <cstdio>
#include <cstring>
#include <fstream>

#include "game/area_map.h"
#include "game/computer_players.h"
#include "game/game_hooks.h"
#include "game/round_state.h"
#include "game/tick.h"
#include "record/match.h"
#include "net/messages.h"
#include "record/trace.h"

namespace detonia {

// The host's outside world in a match: messages go to the trace, and what a viewer shows is
// handed on to it. Nothing ever reaches a session.
class MatchRun::SimHooks final : public GameDisplay, public GameHooks {
 public:
  SimHooks(MatchOutcome& outcome, std::ostream* trace, GameDisplay* viewer)
      : GameHooks(static_cast<GameDisplay&>(*this)), outcome_(outcome), trace_(trace), viewer_(viewer) {}

  int64_t Tick = 0;

  void SendMessage(const Recipient& recipient, const Message& message) override {
    if (trace_) *trace_ << TraceLine(Tick, recipient, EncodeMessage(message).View()) << '\n';
  }
  void SetStatusText(const std::string& text) override { Status = text; }
  std::string Status;  // the status line as last set
  // Every successful load or received area ends in fitting the view to it.
  void FitViewToArea(int width, int height) override {
    outcome_.LastLoaded = outcome_.State.Area;
    if (viewer_) viewer_->FitViewToArea(width, height);
  }
  void ShowGameOver(const GameOverRanking& ranking) override {
    ++outcome_.GamesOver;
    if (viewer_) viewer_->ShowGameOver(ranking);
  }
  void ShowError(const std::string& text) override { Problem(text); }
  void PlayCue(Cue cue) override {
    if (viewer_) viewer_->PlayCue(cue);
  }
  void ShowScores(const ScoreLabels& labels) override {
    if (viewer_) viewer_->ShowScores(labels);
  }
  void LayoutWindow() override {
    if (viewer_) viewer_->LayoutWindow();
  }
  void DrawFrame() override {
    if (viewer_) viewer_->DrawFrame();
  }

  void Problem(const std::string& text) {
    outcome_.Problems.push_back("tick " + std::to_string(Tick) + ": " + text);
  }

 private:
  MatchOutcome& outcome_;
  std::ostream* trace_;
  GameDisplay* viewer_;
};

namespace {

void RunEvent(const MatchEvent& event, MatchOutcome& outcome, MatchRun::SimHooks& hooks, LocalKeys& keys,
              const std::string& mapFile) {
  GameState& state = outcome.State;
  const char* who = event.Player == 1 ? "one" : "two";
  switch (event.What) {
    case MatchEvent::Kind::Create:
      // The window offers only what the menu and the dialog allow.
      if (!state.CreateEnabled[event.Player])
        hooks.Problem(std::string("create ") + who + ": the Create item is disabled");
      else if (!TeamInArea(state.Area, event.Team))
        hooks.Problem(std::string("create ") + who + ": team " + std::to_string(event.Team) + " is not in the area");
      else
        CreateLocalPlayer(state, hooks, event.Player, event.Name, event.Team, event.Class);
      break;
    case MatchEvent::Kind::Keys:
      keys[event.Player] = event.Keys;
      break;
    case MatchEvent::Kind::Destroy:
      if (state.CreateEnabled[event.Player])
        hooks.Problem(std::string("destroy ") + who + ": the Destroy item is disabled");
      else
        DestroyLocalPlayer(state, hooks, event.Player);
      break;
    case MatchEvent::Kind::LoadMap:
      LoadMapCommand(state, hooks, event.MapPath.empty() ? mapFile : event.MapPath);
      break;
    case MatchEvent::Kind::MapFile:
      state.MapFileName = mapFile;
      break;
    case MatchEvent::Kind::Settings:
      ApplyServerOptions(state, hooks, event.Options);
      break;
    case MatchEvent::Kind::Bot:
      // Refused as the window refuses it: every slot taken, or a team the area does not have.
      if (!AddComputerPlayer(state, hooks, event.Name, event.Team, event.Class, event.Level))
        hooks.Problem("bot \"" + event.Name + "\": " + hooks.Status);
      break;
    case MatchEvent::Kind::RemoveBots:
      RemoveComputerPlayers(state, hooks);
      break;
    case MatchEvent::Kind::Machine:
      // Refused or not, as it was when the game was played.
      ApplyMachineEvent(state, hooks, event.Machine);
      break;
  }
}

}  // namespace

MatchRun::MatchRun(Match match, std::ostream* trace, GameDisplay* viewer)
    : match_(std::move(match)), hooks_(std::make_unique<SimHooks>(outcome_, trace, viewer)) {
  GameState& state = outcome_.State;
  FormShow(state, *hooks_, match_.Seed);
  GameSettings& settings = state.Settings;
  settings.FlagsEnabled = match_.Settings.FlagsEnabled;
  settings.ScoreEnabled = match_.Settings.ScoreEnabled;
  settings.RandomBonuses = match_.Settings.RandomBonuses;
  settings.ResetBonusesOnDeath = match_.Settings.ResetBonusesOnDeath;
  settings.MinesEnabled = match_.Settings.MinesEnabled;
  settings.KillsLimit = match_.Settings.KillsLimit;

  // A map given in hex is loaded from a file of our own, so that later rounds can read it again.
  const std::string hexMap = match_.MapBytes.empty() ? std::string() : WriteMapFile(match_.MapBytes);
  if (!match_.StartState.empty()) {
    // The round goes on from where it stood; the map is only what its next round reads.
    if (std::string error = LoadRoundState(match_.StartState, state); !error.empty()) hooks_->Problem(error);
    state.MapFileName = hexMap;
    // A viewer shows the area as it stands.
    state.GroundDirty = true;
    if (state.Area.Width != 0) hooks_->FitViewToArea(state.Area.Width, state.Area.Height);
    if (!match_.MapBytes.empty()) std::memcpy(&outcome_.LastLoaded, match_.MapBytes.data(), AreaMapSize);
    tick_ = match_.StartTick;
    hooks_->Tick = tick_;
  } else {
    const std::string firstMap = hexMap.empty() ? match_.MapPath : hexMap;
    if (!firstMap.empty()) LoadMapCommand(state, *hooks_, firstMap);
  }
  RunEvents(true);
}

MatchRun::~MatchRun() {
  if (hexFile_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove(hexFile_, ignored);
}

std::string MatchRun::WriteMapFile(const std::vector<uint8_t>& bytes) {
  if (hexFile_.empty()) {
    char name[64];
    std::snprintf(name, sizeof name, "detonia-match-%lld-%p.dtm",
                  static_cast<long long>(std::filesystem::file_time_type::clock::now().time_since_epoch().count()),
                  static_cast<void*>(this));
    hexFile_ = std::filesystem::temp_directory_path() / name;
  }
  std::ofstream out(hexFile_, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return hexFile_.string();
}

// The events of this place in the run: those just before the coming tick, or right after the
// last one.
void MatchRun::RunEvents(bool after) {
  const auto due = [&](const MatchEvent& event) {
    return after ? event.After && event.Tick == tick_ : !event.After && event.Tick == tick_ + 1;
  };
  for (; nextEvent_ < match_.Events.size() && due(match_.Events[nextEvent_]); ++nextEvent_) {
    const MatchEvent& event = match_.Events[nextEvent_];
    hooks_->Tick = event.Tick;
    const std::string mapFile = event.MapPath.empty() && (event.What == MatchEvent::Kind::LoadMap ||
                                                          event.What == MatchEvent::Kind::MapFile)
                                    ? WriteMapFile(event.MapBytes)
                                    : std::string();
    RunEvent(event, outcome_, *hooks_, keys_, mapFile);
  }
}

void MatchRun::StepTick() {
  if (Finished()) return;
  RunEvents(false);
  hooks_->Tick = ++tick_;
  DXTimer1Timer(outcome_.State, *hooks_, keys_);
  RunEvents(true);
}

MatchOutcome RunMatch(Match match, std::ostream* trace,
                      const std::function<void(GameState&, int64_t tick)>& afterTick) {
  MatchRun run(std::move(match), trace);
  while (!run.Finished()) {
    run.StepTick();
    if (afterTick) afterTick(run.Outcome().State, run.Tick());
  }
  return std::move(run.Outcome());
}

std::string FormatStateReport(const MatchOutcome& outcome, bool fullArea) {
  return FormatStateReport(outcome.State, fullArea ? nullptr : &outcome.LastLoaded, outcome.GamesOver);
}

}  // namespace detonia
