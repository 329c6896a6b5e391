// The loop every machine runs, whether in the window, the dedicated server or a headless
// client: the session and its receive loop with the dispatcher, the 30 ms tick, and the game's
// outside world (GameHooks): the one path from the game's messages to the wire (encoded once,
// traced, sent). The machine gives it only what it shows (GameDisplay) and, each tick, the keys
// its people hold.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "game/bot_brain.h"
#include "game/game_hooks.h"
#include "game/round.h"
#include "net/enet_session.h"
#include "net/net_play.h"
#include "net/session.h"

namespace detonia {

struct GameState;
struct MatchEvent;
class MatchRecorder;
class RoundRecordings;

inline constexpr auto TickPeriod = std::chrono::milliseconds(30);
// How long a program that stops waits for what it sent to be delivered.
inline constexpr int ShutdownLingerMilliseconds = 2000;

// What a machine's status line says when its host is gone.
inline constexpr char SessionLostText[] = "The session was lost";

class HostLoop final : public GameHooks, private SessionEvents {
 public:
  // `display` is what the machine shows of the game.
  HostLoop(GameState& state, GameDisplay& display);
  ~HostLoop() override;

  // The send path of every message the game sends: encoded, traced, and sent while a session
  // is open.
  void SendMessage(const Recipient& to, const Message& message) override;
  // A chat line to its recipient (only while a session is open).
  void SendChat(const MsgChat& line);

  // Opens a session as host at once: "" or the error text. The machine is then Hosting.
  std::string Host(const HostOptions& options);
  // Starts joining: "" or the error text when it fails at once. The outcome comes with a later
  // ReceiveStep: Joined (the machine is then a client, its tables cleared for the host's sync)
  // or JoinFailed.
  std::string Join(const JoinOptions& options);
  // Leaves the session without waiting. On the host the players other machines drove are
  // removed first (the clients hear of it), and the machines' slot maps are cleared; a client
  // goes back to playing alone.
  void CloseSession();
  // For a process that ends: stops without removing anyone and waits until what was sent has
  // been delivered, or the linger has passed.
  void Shutdown(int lingerMilliseconds);

  Session* Current() const;     // the open session, or null
  Session* Connecting() const;  // a join still waiting for its answer, or null
  bool HasSession() const { return session_ != nullptr; }  // in any phase: it may still report
  // The session's socket, for a program that wakes for arrivals in its own event loop
  // (Session::ArrivalSocket); -1 without one. Closing sessions need only the ticks.
  intptr_t ArrivalSocket() const { return session_ ? session_->ArrivalSocket() : -1; }
  NetPlay& Play() { return play_; }

  // The receive loop, between ticks: every waiting event through the dispatcher.
  void ReceiveStep();
  // One tick: the network moved along, then the game's tick with the local players' keys as the
  // machine sampled them for it.
  void TickStep(const LocalKeys& keys);
  int64_t Ticks() const { return ticks_; }
  // A game played alone can be paused: its ticks then only draw the frame, so nothing moves,
  // counts or is recorded. Refused (false) while there is a session; a session ends it.
  bool SetPaused(bool paused);
  bool Paused() const { return paused_; }

  // Runs receive steps and ticks every 30 ms (missed ticks dropped) until `stop` is set or
  // `Finished` says so. For the programs without a window: no local keys are held.
  void Run(const volatile std::sig_atomic_t& stop);
  // The same until SIGINT or SIGTERM, for the programs without a window.
  void RunUntilStopSignal();
  std::function<bool()> Finished;

  // The host's own commands, as the menus and the server's start-up give them; each goes into
  // the recording too.
  bool LoadMap(const std::string& fileName);
  void ApplyOptions(const ServerOptions& options);
  bool CreateLocal(int player, const std::string& name, int team, int playerClass);
  void DestroyLocal(int player);
  bool AddBot(const std::string& name, int team, int playerClass, BotLevel level);
  void RemoveBots();

  // While this machine is the host, its game is recorded: whole from now on into `recorder`
  // (the dedicated server), or round by round into `rounds` (the window). Null stops it.
  void Record(MatchRecorder* recorder) { recorder_ = recorder; }
  void KeepRounds(RoundRecordings* rounds) { rounds_ = rounds; }

  // Every message sent ("TICK RECIPIENT NAME HEX") and received ("TICK SENDER NAME HEX").
  void TraceSent(std::ostream* out) { sentTrace_ = out; }
  void TraceReceived(std::ostream* out) { receivedTrace_ = out; }

  std::function<void(const MsgChat&)> ShowChat;
  // Every block received, before the dispatcher sees it.
  std::function<void(const SessionPlayer& from, std::span<const uint8_t>)> Received;
  std::function<void()> Joined;
  std::function<void(const std::string&)> JoinFailed;
  std::function<void()> SessionLost;
  // Another machine joined (true) or left (false) the session.
  std::function<void(const SessionPlayer&, bool joined)> MachineCame;
  // A client whose host is gone plays alone on; one that ends with its session (the headless
  // client) keeps the host's tables as it last mirrored them.
  bool PlaysAloneWhenLost = true;

 private:
  void OnAddPlayer(const SessionPlayer& player) override;
  void OnDeletePlayer(const SessionPlayer& player, int position) override;
  void OnMessage(const SessionPlayer& from, int position, std::span<const uint8_t> bytes) override;
  void OnSessionLost() override;
  void OnJoinFailed(const std::string& why) override;
  MatchRecorder* Recording() const;
  void RecordNow(MatchEvent& event);  // an event between ticks: it carries the last tick's number
  // After each step and command: a round that began, or a change of role, moves the recording.
  void FollowRounds(bool byTick);
  void Retire();         // the current session goes to the closing list
  void FinishClosing();  // waits for the closing sessions (each within its linger)

  GameState& state_;
  NetPlay play_;
  std::unique_ptr<Session> session_;
  std::vector<std::unique_ptr<Session>> closing_;
  int64_t ticks_ = 0;
  std::ostream* sentTrace_ = nullptr;
  std::ostream* receivedTrace_ = nullptr;
  MatchRecorder* recorder_ = nullptr;
  RoundRecordings* rounds_ = nullptr;
  uint32_t roundsSeen_ = 0;
  bool recordable_ = false;  // as FollowRounds last saw it: hosting, with an area
  bool paused_ = false;
};

}  // namespace detonia
