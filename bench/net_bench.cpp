// Network play on loopback: what a host sends per tick with eight players walking, and how
// long a key press takes to come back to the client as a move.
#include <benchmark/benchmark.h>
#include <enet/enet.h>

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
#include "host/host_loop.h"
#include "net/messages.h"

namespace detonia {
namespace {

// A machine whose game's outside world counts each message's payload, then hands it to the loop.
class Machine : public GameHooks {
 public:
  GameState State;
  HostLoop Loop{State, NoDisplay()};
  Session* Link = nullptr;
  uint64_t PayloadBytes = 0;
  int MovesReceived = 0;
  LocalKeys Keys{};

  Machine() : GameHooks(NoDisplay()) {
    FormShow(State, *this, uint64_t{1});
    Loop.Received = [this](const SessionPlayer&, std::span<const uint8_t> bytes) {
      MovesReceived += bytes[0] == uint8_t(MessageType::PlayerMoves);
    };
  }
  void SendMessage(const Recipient& to, const Message& message) override {
    PayloadBytes += EncodeMessage(message).Size;
    Loop.SendMessage(to, message);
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
    Host.Loop.Host({"Bench", "Host", port, ""});
    Host.Link = Host.Loop.Current();
    JoinOptions join;
    join.Address = "127.0.0.1";
    join.Port = port;
    join.PlayerName = "Client";
    Client.Loop.Join(join);
    for (int i = 0; i < 5000 && !Client.Loop.Current(); ++i) {
      Poll();
      Host.Link->Pump();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    Client.Link = Client.Loop.Current();
    for (int i = 0; i < 200 && Client.State.HostId == 0; ++i) Poll();
  }
  void Poll() {
    Host.Loop.ReceiveStep();
    Client.Loop.ReceiveStep();
  }
};

// Eight players walking round the open field, the host ticking: bytes sent per tick, as
// message payload and on the wire to one client.
void BM_HostBytesPerTick(benchmark::State& bench) {
  Pair pair(FreeLoopbackPort());
  GameState& host = pair.Host.State;
  constexpr uint16_t Walks[4] = {InputRight, InputDown, InputLeft, InputUp};
  for (int i = 0; i < PlayerSlotCount; ++i) CreatePlayer(host, pair.Host, "P", 1 + i % 4, ClassBomber);
  for (int i = 0; i < 40; ++i) DXTimer1Timer(host, pair.Host, {});  // all have appeared
  const uint64_t payloadStart = pair.Host.PayloadBytes;
  const uint64_t wireStart = pair.Host.Link->WireBytes();
  int64_t ticks = 0;
  for (auto _ : bench) {
    for (int s = 1; s <= PlayerSlotCount; ++s) host.Players[s].InputWord = Walks[(s + ticks / 60) % 4];
    DXTimer1Timer(host, pair.Host, {});
    pair.Poll();
    ++ticks;
  }
  bench.counters["payload_bytes_per_tick"] = double(pair.Host.PayloadBytes - payloadStart) / double(ticks);
  bench.counters["wire_bytes_per_tick"] = double(pair.Host.Link->WireBytes() - wireStart) / double(ticks);
}
BENCHMARK(BM_HostBytesPerTick)->Iterations(600);

// A key goes down on the client: its MsgInput reaches the host, the host's next tick moves the
// player, and the client receives that move. Loopback and both sides' handling, no tick wait.
void BM_InputToEchoLatency(benchmark::State& bench) {
  Pair pair(FreeLoopbackPort());
  CreateLocalPlayer(pair.Client.State, pair.Client, 1, "C", RedTeam, ClassBomber);
  for (int i = 0; i < 500 && !pair.Host.State.Players[1].InUse; ++i) pair.Poll();
  for (int i = 0; i < 40; ++i) DXTimer1Timer(pair.Host.State, pair.Host, {});
  uint16_t direction = InputRight;
  for (auto _ : bench) {
    direction = direction == InputRight ? InputLeft : InputRight;
    pair.Client.Keys[1] = direction;
    const int before = pair.Client.MovesReceived;
    DXTimer1Timer(pair.Client.State, pair.Client, pair.Client.Keys);  // sends MsgInput
    while (pair.Host.State.Players[1].InputWord != direction) pair.Host.Link->Poll();
    DXTimer1Timer(pair.Host.State, pair.Host, {});      // moves and sends MsgPlayerMoves
    while (pair.Client.MovesReceived == before) pair.Client.Link->Poll();
  }
}
BENCHMARK(BM_InputToEchoLatency)->UseRealTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

}  // namespace
}  // namespace detonia
