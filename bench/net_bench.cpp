// Network play on loopback: what a host sends per tick with eight players walking, and how
// long a key press takes to come back to the client as a move.
#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "game/area_map.h"
#include "game/game_hooks.h"
#include "game/game_state.h"
#include "game/players.h"
#include "game/round.h"
#include "game/tick.h"
#include "net/enet_session.h"
#include "net/net_play.h"

namespace detonia {
namespace {

class Machine : public GameHooks, public SessionEvents {
 public:
  GameState State;
  NetPlay Play{State, *this};
  std::unique_ptr<Session> Link;
  uint64_t PayloadBytes = 0;
  int MovesReceived = 0;
  uint16_t Keys = 0;

  Machine() { FormShow(State, *this, uint64_t{1}); }
  void SendMessage(const Recipient& to, std::span<const uint8_t> bytes) override {
    PayloadBytes += bytes.size();
    if (!Link) return;
    Link->Send(SessionRecipient(to, State.HostId), bytes);
  }
  uint16_t ReadKeys(int player) override { return player == 1 ? Keys : 0; }
  void OnAddPlayer(const SessionPlayer& p) override { Play.OnAddPlayer(p); }
  void OnDeletePlayer(const SessionPlayer& p, int position) override { Play.OnDeletePlayer(p, position); }
  void OnMessage(const SessionPlayer& from, int position, std::span<const uint8_t> bytes) override {
    MovesReceived += bytes[0] == uint8_t(MessageType::PlayerMoves);
    Play.OnMessage(from, position, bytes);
  }
};

AreaMap OpenArea() {
  AreaMap area;
  area.Width = area.Height = 20;
  for (int x = 1; x <= 20; ++x)
    for (int y = 1; y <= 20; ++y) CellRef(area, BlockLayer, x, y) = (x == 1 || y == 1 || x == 20 || y == 20) ? 101 : 0;
  const uint8_t bases[4][2] = {{2, 2}, {19, 19}, {19, 2}, {2, 19}};
  for (int t = 0; t < 4; ++t) {
    area.BaseX[t] = bases[t][0];
    area.BaseY[t] = bases[t][1];
  }
  return area;
}

// A host and one client on loopback, the client's join handled.
struct Pair {
  Machine Host, Client;
  explicit Pair(uint16_t port) {
    Host.State.Area = OpenArea();
    Host.Link = HostEnetSession({"Bench", "Host", port, ""}, Host).Opened;
    Host.Play.Attach(Host.Link.get());
    std::atomic<bool> joined = false;
    std::thread pump([&] {
      while (!joined) {
        PumpSession(*Host.Link);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
    Client.Link = JoinEnetSession({"127.0.0.1", port, "Client", "", 3000}, Client).Opened;
    joined = true;
    pump.join();
    Client.Play.Attach(Client.Link.get());
    Client.State.HostRole = false;
    Client.State.ClientRole = true;
    for (int i = 0; i < 200 && Client.State.HostId == 0; ++i) Poll();
  }
  void Poll() {
    Host.Link->Poll();
    Client.Link->Poll();
  }
};

// Eight players walking round the open field, the host ticking: bytes sent per tick, as
// message payload and on the wire to one client.
void BM_HostBytesPerTick(benchmark::State& bench) {
  Pair pair(FreeLoopbackPort());
  GameState& host = pair.Host.State;
  constexpr uint16_t Walks[4] = {InputRight, InputDown, InputLeft, InputUp};
  for (int i = 0; i < PlayerSlotCount; ++i) CreatePlayer(host, pair.Host, "P", 1 + i % 4, ClassBomber);
  for (int i = 0; i < 40; ++i) DXTimer1Timer(host, pair.Host);  // all have appeared
  const uint64_t payloadStart = pair.Host.PayloadBytes;
  const uint64_t wireStart = SessionWireBytes(*pair.Host.Link);
  int64_t ticks = 0;
  for (auto _ : bench) {
    for (int s = 1; s <= PlayerSlotCount; ++s) host.Players[s].InputWord = Walks[(s + ticks / 60) % 4];
    DXTimer1Timer(host, pair.Host);
    pair.Poll();
    ++ticks;
  }
  bench.counters["payload_bytes_per_tick"] = double(pair.Host.PayloadBytes - payloadStart) / double(ticks);
  bench.counters["wire_bytes_per_tick"] = double(SessionWireBytes(*pair.Host.Link) - wireStart) / double(ticks);
}
BENCHMARK(BM_HostBytesPerTick)->Iterations(600);

// A key goes down on the client: its MsgInput reaches the host, the host's next tick moves the
// player, and the client receives that move. Loopback and both sides' handling, no tick wait.
void BM_InputToEchoLatency(benchmark::State& bench) {
  Pair pair(FreeLoopbackPort());
  CreateLocalPlayer(pair.Client.State, pair.Client, 1, "C", RedTeam, ClassBomber);
  for (int i = 0; i < 500 && !pair.Host.State.Players[1].InUse; ++i) pair.Poll();
  for (int i = 0; i < 40; ++i) DXTimer1Timer(pair.Host.State, pair.Host);
  uint16_t direction = InputRight;
  for (auto _ : bench) {
    direction = direction == InputRight ? InputLeft : InputRight;
    pair.Client.Keys = direction;
    const int before = pair.Client.MovesReceived;
    DXTimer1Timer(pair.Client.State, pair.Client);  // sends MsgInput
    while (pair.Host.State.Players[1].InputWord != direction) pair.Host.Link->Poll();
    DXTimer1Timer(pair.Host.State, pair.Host);      // moves and sends MsgPlayerMoves
    while (pair.Client.MovesReceived == before) pair.Client.Link->Poll();
  }
}
BENCHMARK(BM_InputToEchoLatency)->UseRealTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

}  // namespace
}  // namespace detonia
