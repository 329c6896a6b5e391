// Machines for network tests: each a game state with what it shows, its loop and a real
// ENet session on loopback.
#pragma once

#include <enet/enet.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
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
#include "host/host_loop.h"
#include "net/net_play.h"
#include "test_support.h"

namespace detonia::test {

// A machine as the programs run one: its game state, what it shows, the keys its people hold
// and the shared loop.
class Machine : public GameDisplay {
 public:
  GameState State;
  HostLoop Loop{State, *this};
  NetPlay& Play = Loop.Play();
  Session* Link = nullptr;  // the session last opened, for the tests to reach into
  std::vector<int> ReceivedTypes;
  std::vector<MsgChat> Chats;
  std::vector<std::string> StatusTexts;
  LocalKeys Keys{};  // held on every tick until changed
  int GamesOver = 0;
  std::string JoinFailure;

  explicit Machine(uint64_t seed = 1) {
    FormShow(State, Loop, seed);
    Loop.ShowChat = [this](const MsgChat& chat) { Chats.push_back(chat); };
    Loop.Received = [this](const SessionPlayer&, std::span<const uint8_t> bytes) { ReceivedTypes.push_back(bytes[0]); };
    Loop.JoinFailed = [this](const std::string& why) { JoinFailure = why; };
  }

  void Host(uint16_t port, const std::string& name, const std::string& password = "") {
    const std::string error = Loop.Host({"Test session", name, port, password});
    ASSERT_EQ(error, "");
    Link = Loop.Current();
  }
  // Joining is answered while both machines run their receive loops; "" once this machine is
  // a client, else why not.
  std::string Join(Machine& host, uint16_t port, const std::string& name, const std::string& password = "") {
    return JoinAt(port, name, password, &host);
  }
  // The same with a host in another process (none to run here).
  std::string JoinAt(uint16_t port, const std::string& name, const std::string& password = "", Machine* host = nullptr,
                     const std::string& address = "127.0.0.1") {
    JoinOptions options;
    options.Address = address;
    options.Port = port;
    options.PlayerName = name;
    options.Password = password;
    options.TimeoutMilliseconds = 3000;
    return JoinWith(options, [host] {
      if (host) {
        host->Loop.ReceiveStep();
        host->Link->Pump();
      }
    });
  }
  // Joins as `options` say, running `meanwhile` (the other side, when it is in this thread)
  // between its own steps until it is in or has failed.
  std::string JoinWith(const JoinOptions& options, const std::function<void()>& meanwhile) {
    JoinFailure.clear();
    if (std::string error = Loop.Join(options); !error.empty()) return error;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.TimeoutMilliseconds) +
                          std::chrono::seconds(2);
    while (!Loop.Current() && JoinFailure.empty() && std::chrono::steady_clock::now() < deadline) {
      meanwhile();
      Loop.ReceiveStep();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!Loop.Current()) return JoinFailure.empty() ? "no answer" : JoinFailure;
    Link = Loop.Current();
    return {};
  }
  int32_t Id() const { return Link->OwnPlayer().Id; }
  void Tick() { Loop.TickStep(Keys); }

  // GameDisplay
  void SetStatusText(const std::string& text) override { StatusTexts.push_back(text); }
  void ShowGameOver(const GameOverRanking&) override { ++GamesOver; }
};

// Joins, retrying while the server process is still starting.
inline std::string JoinServer(Machine& machine, uint16_t port, const std::string& name) {
  std::string error;
  for (int attempt = 0; attempt < 50; ++attempt) {
    error = machine.JoinAt(port, name);
    if (error.empty()) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return error;
}

// What a client mirrors of the host: the area (without the host's bomb marks), the players'
// names, teams, classes and places, the bombs, the scores and the flags.
inline AreaMap WithoutBombMarks(AreaMap area) {
  for (int x = 1; x <= MaxAreaSize; ++x)
    for (int y = 1; y <= MaxAreaSize; ++y) {
      uint8_t& code = CellRef(area, BlockLayer, x, y);
      if (code == BlockBombOnFloor) code = BlockFree;
      if (code == BlockBombOnMine) code = BlockMine;
    }
  return area;
}

inline void ExpectMirrors(const GameState& host, const GameState& client) {
  const AreaMap hostArea = WithoutBombMarks(host.Area);
  const AreaMap clientArea = WithoutBombMarks(client.Area);
  EXPECT_EQ(std::memcmp(&hostArea, &clientArea, sizeof hostArea), 0) << "areas differ";
  for (int s = 1; s <= PlayerSlotCount; ++s) {
    const PlayerSlot& a = host.Players[s];
    const PlayerSlot& b = client.Players[s];
    EXPECT_EQ(a.InUse, b.InUse) << "slot " << s;
    if (!a.InUse || !b.InUse) continue;
    EXPECT_EQ(a.Name.Text(), b.Name.Text());
    EXPECT_EQ(a.Team, b.Team);
    EXPECT_EQ(a.Class, b.Class);
    EXPECT_EQ(a.X, b.X) << "slot " << s;
    EXPECT_EQ(a.Y, b.Y) << "slot " << s;
    EXPECT_EQ(a.Frame, b.Frame) << "slot " << s;
  }
  for (int b = 1; b <= BombSlotCount; ++b) {
    EXPECT_EQ(host.Bombs[b].InUse, client.Bombs[b].InUse) << "bomb " << b;
    if (host.Bombs[b].InUse && client.Bombs[b].InUse) {
      EXPECT_EQ(host.Bombs[b].X, client.Bombs[b].X);
      EXPECT_EQ(host.Bombs[b].Y, client.Bombs[b].Y);
      EXPECT_EQ(host.Bombs[b].Range, client.Bombs[b].Range);
    }
  }
  for (int t = 1; t <= TeamCount; ++t) {
    EXPECT_EQ(host.Scores[t].Kills, client.Scores[t].Kills);
    EXPECT_EQ(host.Scores[t].Score, client.Scores[t].Score);
    EXPECT_EQ(host.Scores[t].Place, client.Scores[t].Place);
    EXPECT_EQ(host.FlagCarrier[t], client.FlagCarrier[t]);
  }
  EXPECT_EQ(host.Settings.FlagsEnabled, client.Settings.FlagsEnabled);
  EXPECT_EQ(host.Settings.MinesEnabled, client.Settings.MinesEnabled);
}

// Lets every machine handle what has arrived, until the condition holds; gives up only after
// `rounds` rounds and half a minute both, so a broken test ends and a busy machine is waited for.
inline bool PollUntil(const std::vector<Machine*>& machines, const std::function<bool()>& done, int rounds = 4000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (int i = 0; i < rounds || std::chrono::steady_clock::now() < deadline; ++i) {
    for (Machine* m : machines)
      m->Loop.ReceiveStep();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// "Nothing more is on its way": once a chat line `from` sends now has reached every machine in
// `to`, so has everything `from` sent them before. The line is taken out of what they kept again.
inline bool AwaitCaughtUp(Machine& from, const std::vector<Machine*>& to) {
  MsgChat line;
  line.Sender.Assign("Marker");
  line.Text.Assign("all caught up");
  const auto isLine = [&](const MsgChat& chat) { return chat.Text.Text() == line.Text.Text(); };
  const auto has = [&](const Machine* m) { return std::any_of(m->Chats.begin(), m->Chats.end(), isLine); };
  from.Loop.SendChat(line);
  std::vector<Machine*> all(to);
  all.push_back(&from);
  const bool caughtUp = PollUntil(all, [&] { return std::all_of(to.begin(), to.end(), has); });
  for (Machine* m : all) {
    m->Chats.erase(std::remove_if(m->Chats.begin(), m->Chats.end(), isLine), m->Chats.end());
    const auto chat = std::find(m->ReceivedTypes.rbegin(), m->ReceivedTypes.rend(), static_cast<int>(MessageType::Chat));
    if (m != &from && chat != m->ReceivedTypes.rend()) m->ReceivedTypes.erase(std::next(chat).base());
  }
  return caughtUp;
}

// Several rounds of polling with no condition, for "nothing else arrives".
inline void Settle(const std::vector<Machine*>& machines, int rounds = 100) {
  for (int i = 0; i < rounds; ++i) {
    for (Machine* m : machines)
      m->Loop.ReceiveStep();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace detonia::test
