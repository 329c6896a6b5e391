// Machines for network tests: each a game state with its hooks, its dispatcher and a real
// ENet session on loopback.
#pragma once

#include <enet/enet.h>
#include <unistd.h>

#include <chrono>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/area_map.h"
#include "game/game_state.h"
#include "game/round.h"
#include "game/tick.h"
#include "net/enet_session.h"
#include "net/net_play.h"
#include "test_support.h"

namespace detonia::test {

class Machine : public GameHooks, public SessionEvents {
 public:
  GameState State;
  NetPlay Play{State, *this};
  std::unique_ptr<Session> Link;
  std::vector<int> ReceivedTypes;
  std::vector<MsgChat> Chats;
  std::array<uint16_t, LocalPlayerCount + 1> Keys{};
  int GamesOver = 0;

  explicit Machine(uint64_t seed = 1) {
    FormShow(State, *this, seed);
    Play.ShowChat = [this](const MsgChat& chat) { Chats.push_back(chat); };
  }

  void Host(uint16_t port, const std::string& name, const std::string& password = "") {
    OpenResult opened = HostEnetSession({"Test session", name, port, password}, *this);
    ASSERT_TRUE(opened.Opened) << opened.Error;
    Link = std::move(opened.Opened);
    Play.Attach(Link.get());
    State.HostRole = Link->IsHost();
    State.ClientRole = !State.HostRole;
  }
  // Joining waits for the host's answer, so the host's connections are kept going meanwhile
  // (only serviced: its events wait for its next Poll on this thread).
  std::string Join(Machine& host, uint16_t port, const std::string& name, const std::string& password = "") {
    std::atomic<bool> joined = false;
    std::thread pump([&] {
      while (!joined) {
        PumpSession(*host.Link);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    OpenResult opened = JoinEnetSession({"127.0.0.1", port, name, password, 3000}, *this);
    joined = true;
    pump.join();
    if (!opened.Opened) return opened.Error;
    Link = std::move(opened.Opened);
    Play.Attach(Link.get());
    State.HostRole = Link->IsHost();
    State.ClientRole = !State.HostRole;
    if (State.ClientRole) ResetRound(State, *this);
    return {};
  }
  int32_t Id() const { return Link->OwnPlayer().Id; }

  // GameHooks
  void SendMessage(const Recipient& to, std::span<const uint8_t> bytes) override {
    if (!Link || !Link->IsOpen()) return;
    Link->Send(SessionRecipient(to, State.HostId), bytes);
  }
  uint16_t ReadKeys(int player) override { return Keys[player]; }
  void ShowGameOver(const GameOverRanking&) override { ++GamesOver; }

  // SessionEvents: recorded, then handed to the dispatcher.
  void OnAddPlayer(const SessionPlayer& p) override { Play.OnAddPlayer(p); }
  void OnDeletePlayer(const SessionPlayer& p, int position) override { Play.OnDeletePlayer(p, position); }
  void OnMessage(const SessionPlayer& from, int position, std::span<const uint8_t> bytes) override {
    ReceivedTypes.push_back(bytes[0]);
    Play.OnMessage(from, position, bytes);
  }
};

// Lets every machine handle what has arrived, until the condition holds; gives up after a
// generous number of rounds so a broken test ends.
inline bool PollUntil(const std::vector<Machine*>& machines, const std::function<bool()>& done, int rounds = 4000) {
  for (int i = 0; i < rounds; ++i) {
    for (Machine* m : machines)
      if (m->Link) m->Link->Poll();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Several rounds of polling with no condition, for "nothing else arrives".
inline void Settle(const std::vector<Machine*>& machines, int rounds = 100) {
  PollUntil(machines, [] { return false; }, rounds);
}

}  // namespace detonia::test
