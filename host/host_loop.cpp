/*
 * Drives a machine's game and its network session from one thread of control. ReceiveStep polls
 * the session, whose events come back through the On... methods and go on to the dispatcher play_;
 * TickStep advances the game, whose messages leave through SendMessage. A session being left moves
 * to closing_, where ticks keep pumping it until it is closed. The host's commands are recorded
 * before they are carried out, and FollowRounds runs after steps and commands that can change the
 * round, the role or the area, so that the recordings follow.
 */
#include "host/host_loop.h"

#include <thread>
#include <utility>

#include "game/computer_players.h"
#include "game/game_state.h"
#include "game/play_on.h"
#include "game/players.h"
#include "game/round.h"
#include "game/status_line.h"
#include "game/tick.h"
#include "record/match.h"
#include "record/match_recorder.h"
#include "net/messages.h"
#include "record/trace.h"

namespace detonia {

namespace {

// A volatile sig_atomic_t is what a signal handler may portably write; the handler does nothing
// else, and Run polls the flag.
volatile std::sig_atomic_t stopSignalled = 0;
void StopSignalled(int) { stopSignalled = 1; }

}  // namespace

// The callbacks look up ShowChat when a line arrives, so the owner can set it after construction.
HostLoop::HostLoop(GameState& state, GameDisplay& display) : GameHooks(display), state_(state), play_(state, *this) {
  play_.ShowChat = [this](const MsgChat& chat) {
    if (ShowChat) ShowChat(chat);
  };
  play_.HostApplies = [this](const MachineEvent& machine) {
    MatchEvent event;
    event.What = MatchEvent::Kind::Machine;
    event.Machine = machine;
    RecordNow(event);
  };
}

HostLoop::~HostLoop() = default;

// The trace is written before the session is looked up, so a message is traced even when no
// session is open to carry it.
void HostLoop::SendMessage(const Recipient& to, const Message& message) {
  const MessageBytes bytes = EncodeMessage(message);
  if (sentTrace_) *sentTrace_ << TraceLine(ticks_, to, bytes.View()) << '\n';
  if (Session* session = Current()) session->Send(SessionRecipient(to, state_.HostId), bytes.View());
}

void HostLoop::SendChat(const MsgChat& line) {
  if (Session* session = Current()) session->Send(state_.ChatRecipient, EncodeMessage(line).View());
}

// The new session is opened before the old one is retired. If opening fails, the current session,
// the roles and the pause stay as they were.
std::string HostLoop::Host(const HostOptions& options) {
  OpenResult opened = HostEnetSession(options, *this);
  if (!opened.Opened && !closing_.empty()) {
    // The port may still belong to the session stopped a moment ago: let it finish first.
    FinishClosing();
    opened = HostEnetSession(options, *this);
  }
  if (!opened.Opened) return opened.Error;
  Retire();
  paused_ = false;
  session_ = std::move(opened.Opened);
  play_.Attach(session_.get());
  EndNotice(state_, *this, SessionLostText);
  // The role is set before SessionOpens is applied, because Recording() gives null to a machine
  // that is not the host.
  state_.HostRole = true;
  state_.ClientRole = false;
  play_.Apply(MachineEventOf(MachineEvent::Kind::SessionOpens));
  FollowRounds(false);
  return {};
}

// Leaves the roles and tables alone: they change in OnAddPlayer, once the own player arrives, so a
// refused join costs the machine nothing of its game.
std::string HostLoop::Join(const JoinOptions& options) {
  OpenResult opened = JoinEnetSession(options, *this);
  if (!opened.Opened) return opened.Error;
  Retire();
  paused_ = false;
  session_ = std::move(opened.Opened);
  play_.Attach(session_.get());
  return {};
}

void HostLoop::CloseSession() {
  if (!session_) return;
  // Must precede Retire, which detaches play_ and closes the session; after that the removals
  // could no longer be sent to the clients.
  if (state_.HostRole && session_->IsOpen()) play_.Apply(MachineEventOf(MachineEvent::Kind::SessionCloses));
  state_.SlotMap = {};
  // Worked out before Retire empties session_. A join still waiting for its answer has not
  // replaced the tables, so there is nothing to come back from.
  const bool wasClient = state_.ClientRole && session_->Phase() != SessionPhase::Connecting;
  Retire();
  if (wasClient) BecomeAlone(state_, *this);
  EndNotice(state_, *this, SessionLostText);
  FollowRounds(false);
}

void HostLoop::Shutdown(int lingerMilliseconds) {
  play_.Attach(nullptr);
  if (session_) session_->Close(lingerMilliseconds);
  // The move leaves session_ null; a session that closed at once is destroyed by the reset
  // instead.
  if (session_ && session_->Phase() == SessionPhase::Closing) closing_.push_back(std::move(session_));
  session_.reset();
  FinishClosing();
}

void HostLoop::FinishClosing() {
  // Sessions are finished one after another, and the short sleep keeps the wait from spinning.
  for (auto& closing : closing_)
    while (closing->Phase() == SessionPhase::Closing) {
      closing->Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  closing_.clear();
}

// Does not wait: a session with data still to deliver goes to closing_, any other is destroyed
// here.
void HostLoop::Retire() {
  play_.Attach(nullptr);
  if (!session_) return;
  session_->Close();
  if (session_->Phase() == SessionPhase::Closing) closing_.push_back(std::move(session_));
  session_.reset();
}

// Null while connecting or closing too, so game messages in those phases are not sent.
Session* HostLoop::Current() const { return session_ && session_->IsOpen() ? session_.get() : nullptr; }

Session* HostLoop::Connecting() const {
  return session_ && session_->Phase() == SessionPhase::Connecting ? session_.get() : nullptr;
}

void HostLoop::ReceiveStep() {
  if (session_) session_->Poll();
  FollowRounds(false);
}

void HostLoop::TickStep(const LocalKeys& keys) {
  // Keeps the connections alive even while a handler holds the receive loop.
  if (session_) session_->Pump();
  for (auto& closing : closing_) closing->Pump();
  std::erase_if(closing_, [](const auto& s) { return s->Phase() == SessionPhase::Closed; });
  // Returns before ticks_ advances, so a pause leaves no gap in the tick numbers.
  if (paused_) {
    Display().DrawFrame();
    return;
  }
  ++ticks_;
  // The keys this tick reads (only a local player's slot reads them).
  if (MatchRecorder* recording = Recording())
    for (int local = 1; local <= LocalPlayerCount; ++local)
      if (state_.LocalSlot[local] != 0) recording->Keys(ticks_, local, keys[local] & InputKeyBits);
  // The hold spans the game's tick and the creation of returning players below, and is lifted only
  // after both.
  if (session_) session_->HoldSends(true);
  DXTimer1Timer(state_, *this, keys);
  FollowRounds(true);
  // After the new round's recording has begun, so the players' return is in it as a command.
  if (state_.HostRole)
    for (const ReturningPlayer& back : TakeReturningPlayers(state_))
      CreateLocal(back.Player, back.Name, back.Team, back.PlayerClass);
  if (session_) session_->HoldSends(false);
  if (sentTrace_) sentTrace_->flush();  // readable while the program runs
  if (receivedTrace_) receivedTrace_->flush();
  if (recorder_) recorder_->Flush();
}

// A session in any phase refuses a pause, even one still connecting; lifting a pause always
// succeeds.
bool HostLoop::SetPaused(bool paused) {
  if (paused && session_) return false;
  paused_ = paused;
  return true;
}

void HostLoop::Run(const volatile std::sig_atomic_t& stop) {
  using Clock = std::chrono::steady_clock;
  auto next = Clock::now() + TickPeriod;
  const auto finished = [&] { return stop || (Finished && Finished()); };
  while (!finished()) {
    ReceiveStep();
    if (finished()) break;  // what ended the loop came with the last batch: no tick after it
    const auto now = Clock::now();
    if (now >= next) {
      TickStep(LocalKeys{});
      next += TickPeriod;
      // With next at 1000 and now at 1100, one tick runs, next becomes 1030, and 70 ms behind is
      // over a period, so next moves to 1130. At 1050 it would be only 20 ms behind, so that tick
      // is caught up at once.
      if (now - next > TickPeriod) next = now + TickPeriod;  // missed ticks are dropped
    }
    // A client answers what comes at once. The host takes it in just before its next tick,
    // which is where it would act on it anyway, so it wakes once a tick however many machines
    // send.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now());
    // The time left was rounded up, so a fraction of a millisecond still sleeps instead of
    // spinning; zero or less means a tick is due.
    if (left.count() <= 0) continue;
    if (session_ && !state_.HostRole)
      session_->Wait(static_cast<int>(left.count()));
    else
      std::this_thread::sleep_for(left);
  }
}

void HostLoop::RunUntilStopSignal() {
  // Cleared before the handlers are installed, so an earlier run's signal does not end this one
  // and a new signal is not wiped out.
  stopSignalled = 0;
  std::signal(SIGINT, StopSignalled);
  std::signal(SIGTERM, StopSignalled);
  Run(stopSignalled);
}

// A whole-game recorder takes precedence over the round recordings.
MatchRecorder* HostLoop::Recording() const {
  if (!state_.HostRole) return nullptr;
  if (recorder_) return recorder_;
  return rounds_ ? rounds_->Current() : nullptr;
}

// A command given between ticks 41 and 42 is stored as tick 41 with After set, which tells it from
// what happened within tick 41.
void HostLoop::RecordNow(MatchEvent& event) {
  MatchRecorder* recording = Recording();
  if (!recording) return;
  event.Tick = ticks_;
  event.After = true;
  recording->Record(event);
}

// The counters are updated before any early return, so a new round is noticed once. Stop is called
// only on the change from recordable to not; Begin on a new round or on becoming recordable.
void HostLoop::FollowRounds(bool byTick) {
  const bool began = state_.RoundsBegun != roundsSeen_;
  roundsSeen_ = state_.RoundsBegun;
  // A round is kept once there is an area to play in.
  const bool recordable = state_.HostRole && state_.Area.Width != 0;
  const bool wasRecordable = std::exchange(recordable_, recordable);
  // A game over read the map file again during the tick.
  if (recorder_ && began && byTick && state_.HostRole) recorder_->MapReadAgain(state_.MapFileName, ticks_);
  if (!rounds_) return;
  if (!recordable) {
    if (wasRecordable) rounds_->Stop(ticks_);
  } else if (began || !wasRecordable) {
    // The last argument is true only when a tick itself began the round, not when a role or area
    // change made it recordable.
    rounds_->Begin(state_, ticks_, began && byTick);
  }
}

namespace {

MatchEvent Command(MatchEvent::Kind what) {
  MatchEvent event;
  event.What = what;
  return event;
}

}  // namespace

// The event goes into the recording still running; FollowRounds may begin the next one after the
// load. The file's bytes are read only if something records.
bool HostLoop::LoadMap(const std::string& fileName) {
  MatchEvent event = Command(MatchEvent::Kind::LoadMap);
  if (Recording()) event.MapBytes = MapFileBytes(fileName);
  RecordNow(event);
  const bool loaded = LoadMapCommand(state_, *this, fileName);
  FollowRounds(false);
  return loaded;
}

void HostLoop::ApplyOptions(const ServerOptions& options) {
  MatchEvent event = Command(MatchEvent::Kind::Settings);
  event.Options = options;
  RecordNow(event);
  ApplyServerOptions(state_, *this, options);
}

// Recorded before the result is known, so a creation that is refused is in the recording as well.
bool HostLoop::CreateLocal(int player, const std::string& name, int team, int playerClass) {
  MatchEvent event = Command(MatchEvent::Kind::Create);
  event.Player = player;
  event.Name = name;
  event.Team = team;
  event.Class = playerClass;
  RecordNow(event);
  return CreateLocalPlayer(state_, *this, player, name, team, playerClass);
}

void HostLoop::DestroyLocal(int player) {
  MatchEvent event = Command(MatchEvent::Kind::Destroy);
  event.Player = player;
  RecordNow(event);
  DestroyLocalPlayer(state_, *this, player);
}

bool HostLoop::AddBot(const std::string& name, int team, int playerClass, BotLevel level) {
  MatchEvent event = Command(MatchEvent::Kind::Bot);
  event.Name = name;
  event.Team = team;
  event.Class = playerClass;
  event.Level = level;
  RecordNow(event);
  return AddComputerPlayer(state_, *this, name, team, playerClass, level);
}

void HostLoop::RemoveBots() {
  MatchEvent event = Command(MatchEvent::Kind::RemoveBots);
  RecordNow(event);
  RemoveComputerPlayers(state_, *this);
}

void HostLoop::OnAddPlayer(const SessionPlayer& player) {
  // The own player comes first in a join's first batch: the host's sync that follows lands
  // on cleared tables.
  if (session_ && !session_->IsHost() && player.Id == session_->OwnPlayer().Id) {
    // The old round is cleared before play_ sees the player and before Joined is called, so
    // neither meets leftovers of the previous game.
    state_.HostRole = false;
    state_.ClientRole = true;
    state_.HostId = 0;
    state_.HostTablesComplete = false;
    state_.Requests = {};
    ResetRound(state_, *this);
    DropHostComputerPlayers(state_);
    EndNotice(state_, *this, SessionLostText);
    if (Joined) Joined();
  }
  play_.OnAddPlayer(player);
  // Reported after the dispatcher has handled the player, and never for this machine's own.
  if (MachineCame && session_ && player.Id != session_->OwnPlayer().Id) MachineCame(player, true);
}

void HostLoop::OnDeletePlayer(const SessionPlayer& player, int position) {
  play_.OnDeletePlayer(player, position);
  if (MachineCame) MachineCame(player, false);
}

void HostLoop::OnMessage(const SessionPlayer& from, int position, std::span<const uint8_t> bytes) {
  if (receivedTrace_) *receivedTrace_ << TraceLine(ticks_, from.Id, bytes) << '\n';
  if (Received) Received(from, bytes);
  play_.OnMessage(from, position, bytes);
}

// session_ is kept, as this is called from the session itself; CloseSession or the next Host or
// Join retires it. Until then HasSession() stays true and a pause is refused.
void HostLoop::OnSessionLost() {
  play_.Attach(nullptr);
  if (state_.ClientRole && PlaysAloneWhenLost) BecomeAlone(state_, *this);
  ShowNotice(state_, *this, SessionLostText);
  if (SessionLost) SessionLost();
}

void HostLoop::OnJoinFailed(const std::string& why) {
  play_.Attach(nullptr);
  if (JoinFailed) JoinFailed(why);
}

}  // namespace detonia
