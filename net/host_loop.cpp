/*
 * Ties one game state to at most one current session. Session events arrive through the On...
 * handlers and are passed to play_, the game's messages leave through Send, and Run alternates
 * receiving with ticks. A session that is replaced or closed moves to closing_ while its goodbye
 * is unfinished, and TickStep keeps pumping it there. play_ is detached before the session it was
 * attached to is closed or destroyed.
 */
#include "net/host_loop.h"

#include <thread>

#include "game/computer_players.h"
#include "game/game_state.h"
#include "game/players.h"
#include "game/round.h"
#include "game/tick.h"
#include "net/messages.h"
#include "net/trace.h"

namespace detonia {

namespace {

volatile std::sig_atomic_t stopSignalled = 0;
void StopSignalled(int) { stopSignalled = 1; }

}  // namespace

HostLoop::HostLoop(GameState& state, GameHooks& hooks) : state_(state), hooks_(hooks), play_(state, hooks) {
  // ShowChat is looked up at each call, so it may be set or changed after construction.
  play_.ShowChat = [this](const MsgChat& chat) {
    if (ShowChat) ShowChat(chat);
  };
}

HostLoop::~HostLoop() = default;

void HostLoop::Send(const Recipient& to, const Message& message) {
  const MessageBytes bytes = EncodeMessage(message);
  // Traced before the session is looked at, so the trace also holds messages that no open session
  // carried.
  if (sentTrace_) *sentTrace_ << TraceLine(ticks_, to, bytes.View()) << '\n';
  if (Session* session = Current()) session->Send(SessionRecipient(to, state_.HostId), bytes.View());
}

void HostLoop::SendChat(const MsgChat& line) {
  if (Session* session = Current()) session->Send(state_.ChatRecipient, EncodeMessage(line).View());
}

std::string HostLoop::Host(const HostOptions& options) {
  OpenResult opened = HostEnetSession(options, *this);
  if (!opened.Opened && !closing_.empty()) {
    // The port may still belong to the session stopped a moment ago: let it finish first.
    FinishClosing();
    opened = HostEnetSession(options, *this);
  }
  if (!opened.Opened) return opened.Error;
  // The old session is retired only once the new one is open, so a failed attempt leaves it and
  // the roles as they were.
  Retire();
  session_ = std::move(opened.Opened);
  play_.Attach(session_.get());
  state_.SlotMap = {};
  state_.HostRole = true;
  state_.ClientRole = false;
  return {};
}

// A session returned here is still connecting, so the roles stay untouched until OnAddPlayer
// reports the own player.
std::string HostLoop::Join(const JoinOptions& options) {
  OpenResult opened = JoinEnetSession(options, *this);
  if (!opened.Opened) return opened.Error;
  Retire();
  session_ = std::move(opened.Opened);
  play_.Attach(session_.get());
  return {};
}

void HostLoop::CloseSession() {
  if (!session_) return;
  // Has to come before Retire: afterwards Current() is null and Send no longer transmits anything.
  if (state_.HostRole && session_->IsOpen()) RemoveMachinesPlayers(state_, hooks_);
  state_.SlotMap = {};
  // Read before Retire empties session_. A join that is still connecting does not count as leaving
  // a host.
  const bool wasClient = state_.ClientRole && session_->Phase() != SessionPhase::Connecting;
  Retire();
  if (wasClient) BecomeAlone(state_, hooks_);
}

void HostLoop::Shutdown(int lingerMilliseconds) {
  play_.Attach(nullptr);
  if (session_) session_->Close(lingerMilliseconds);
  if (session_ && session_->Phase() == SessionPhase::Closing) closing_.push_back(std::move(session_));
  session_.reset();
  FinishClosing();
}

// Blocks until each closing session has left the Closing phase. Pump is what moves them on; the
// short sleep keeps the wait from spinning.
void HostLoop::FinishClosing() {
  for (auto& closing : closing_)
    while (closing->Phase() == SessionPhase::Closing) {
      closing->Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  closing_.clear();
}

// The counterpart of Shutdown that does not wait: an unfinished goodbye goes to closing_, and
// anything else is destroyed at once.
void HostLoop::Retire() {
  play_.Attach(nullptr);
  if (!session_) return;
  session_->Close();
  if (session_->Phase() == SessionPhase::Closing) closing_.push_back(std::move(session_));
  session_.reset();
}

Session* HostLoop::Current() const { return session_ && session_->IsOpen() ? session_.get() : nullptr; }

Session* HostLoop::Connecting() const {
  return session_ && session_->Phase() == SessionPhase::Connecting ? session_.get() : nullptr;
}

void HostLoop::ReceiveStep() {
  if (session_) session_->Poll();
}

void HostLoop::TickStep() {
  // Keeps the connections alive even while a handler holds the receive loop.
  if (session_) session_->Pump();
  for (auto& closing : closing_) closing->Pump();
  std::erase_if(closing_, [](const auto& s) { return s->Phase() == SessionPhase::Closed; });
  // Counted up before the game step, so messages sent during the step carry the new number, as do
  // those received before the next tick.
  ++ticks_;
  DXTimer1Timer(state_, hooks_);
  if (sentTrace_) sentTrace_->flush();  // readable while the program runs
  if (receivedTrace_) receivedTrace_->flush();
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
      TickStep();
      // Counts from the schedule, not from now, so small delays do not add up. With a 20 ms period
      // and a tick due at 100, running it at 115 sets the next for 120. Running it at 150 leaves
      // 120 more than a period behind, so the next is set for 170.
      next += TickPeriod;
      if (now - next > TickPeriod) next = now + TickPeriod;  // missed ticks are dropped
    }
    // Until the next tick, or until a message comes, which is answered at once.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now());
    // left was rounded up, so 0.3 ms gives a wait of 1 ms and not a busy loop of empty waits. Zero
    // or less means the tick is already due.
    if (left.count() <= 0) continue;
    if (session_)
      session_->Wait(static_cast<int>(left.count()));
    else
      std::this_thread::sleep_for(left);
  }
}

void HostLoop::RunUntilStopSignal() {
  stopSignalled = 0;
  std::signal(SIGINT, StopSignalled);
  std::signal(SIGTERM, StopSignalled);
  Run(stopSignalled);
}

void HostLoop::OnAddPlayer(const SessionPlayer& player) {
  // The own player comes first in a join's first batch: the host's sync that follows lands
  // on cleared tables.
  if (session_ && !session_->IsHost() && player.Id == session_->OwnPlayer().Id) {
    state_.HostRole = false;
    state_.ClientRole = true;
    state_.HostId = 0;
    state_.HostTablesComplete = false;
    ResetRound(state_, hooks_);
    DropHostComputerPlayers(state_);
    // Runs before play_ hears of the own player, so the callback finds the tables freshly reset.
    if (Joined) Joined();
  }
  play_.OnAddPlayer(player);
}

void HostLoop::OnDeletePlayer(const SessionPlayer& player, int position) { play_.OnDeletePlayer(player, position); }

void HostLoop::OnMessage(const SessionPlayer& from, int position, std::span<const uint8_t> bytes) {
  if (receivedTrace_) *receivedTrace_ << TraceLine(ticks_, from.Id, bytes) << '\n';
  if (Received) Received(from, bytes);
  play_.OnMessage(from, position, bytes);
}

// session_ is kept: the session itself makes this call, and destroying it here would free an
// object still in use.
void HostLoop::OnSessionLost() {
  play_.Attach(nullptr);
  if (state_.ClientRole) BecomeAlone(state_, hooks_);
  hooks_.SetStatusText(SessionLostText);
  if (SessionLost) SessionLost();
}

void HostLoop::OnJoinFailed(const std::string& why) {
  play_.Attach(nullptr);
  if (JoinFailed) JoinFailed(why);
}

}  // namespace detonia
