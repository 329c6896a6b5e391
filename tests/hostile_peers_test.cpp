// Peers that do not play by the rules, on real sockets: connections that never say hello,
// blocks too large to carry, spoofed and replayed frames, wrong passwords and floods. The host
// keeps serving the others and nothing invalid changes its game.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>

#include "game/players.h"
#include "net/rate_limit.h"
#include "net_support.h"
#include "raw_peer.h"

namespace detonia {
namespace {

using test::Machine;
using test::PollUntil;
using test::RawClient;
using test::T;

const std::string Arena = std::string(DETONIA_SOURCE_DIR) + "/maps/arena.dtm";

std::vector<uint8_t> Bytes(const Message& message) {
  const MessageBytes bytes = EncodeMessage(message);
  return {bytes.View().begin(), bytes.View().end()};
}

MsgChat Chat(const std::string& text) {
  MsgChat chat;
  chat.Sender.Assign("Raw");
  chat.Text.Assign(text);
  return chat;
}

// A host on the arena with one proper client, Ann, whose blocks are all kept.
struct Table {
  uint16_t Port = FreeLoopbackPort();
  Machine Host;
  Machine Ann{2};
  static constexpr uint8_t NoType = 77;
  std::vector<size_t> AnnBlocks;  // the size of every block of no message type Ann received

  explicit Table(const std::string& password = "") {
    EXPECT_TRUE(LoadMapCommand(Host.State, Host.Loop, Arena));
    Host.Host(Port, "Hosty", password);
    EXPECT_EQ(Ann.Join(Host, Port, "Ann", password), "");
    Ann.Loop.Received = [this](const SessionPlayer&, std::span<const uint8_t> bytes) {
      if (bytes[0] == NoType) AnnBlocks.push_back(bytes.size());
    };
    EXPECT_TRUE(PollUntil({&Host, &Ann}, [&] { return Ann.State.HostId != 0; }));
    CreateLocalPlayer(Ann.State, Ann.Loop, 1, "Ann", RedTeam, ClassBomber);
    EXPECT_TRUE(PollUntil({&Host, &Ann}, [&] {
      for (const MachineSlots& machine : Host.State.SlotMap)
        if (machine.SessionId == Ann.Id()) AnnSlot = machine.SlotOne;
      return AnnSlot != 0 && Ann.State.Players[AnnSlot].InUse;
    }));
  }
  uint8_t AnnSlot = 0;
  // A raw client through the handshake, in the session as a machine of its own.
  void Admit(RawClient& raw, const std::string& password = "", const std::string& name = "Raw") {
    ASSERT_TRUE(PollUntil({&Host, &Ann}, [&] { return raw.Service('C'); }));
    const size_t before = Host.Link->Players().size();
    raw.Send(RawClient::Hello(name, RawClient::Proof(password, raw.Nonce)));
    ASSERT_TRUE(PollUntil({&Host, &Ann}, [&] {
      raw.Service();
      return Host.Link->Players().size() == before + 1;
    }));
  }
};

// Both machines tick until Ann's player has appeared.
void AwaitAnnAlive(Table& table) {
  Machine& ann = table.Ann;
  ASSERT_TRUE(PollUntil({&table.Host, &ann}, [&] {
    ann.Tick();
    table.Host.Tick();
    const PlayerSlot& atHost = table.Host.State.Players[table.AnnSlot];
    const PlayerSlot& mirrored = ann.State.Players[table.AnnSlot];
    return atHost.Frame <= LastAliveFrame && mirrored.Frame == atHost.Frame && mirrored.X == atHost.X;
  }, 10000));
}

// Ann's player walks right a few ticks: the host still takes her input and she still mirrors it.
void ExpectAnnStillPlays(Table& table) {
  Machine& ann = table.Ann;
  const uint8_t slot = table.AnnSlot;
  const auto tick = [&] {
    ann.Tick();
    table.Host.Tick();
  };
  AwaitAnnAlive(table);
  const int16_t x = ann.State.Players[slot].X;
  ann.Keys[1] = InputRight;
  EXPECT_TRUE(PollUntil({&table.Host, &ann}, [&] {
    tick();
    return ann.State.Players[slot].X > x + 4;
  }, 10000));
  ann.Keys[1] = 0;
}

void AwaitAnnCaughtUp(Table& table) { ASSERT_TRUE(test::AwaitCaughtUp(table.Host, {&table.Ann})); }

// Connections that never say hello lose their places after a short while, so a handful of
// them cannot lock everyone else out.
TEST(HostilePeers, SilentConnectionsLoseTheirPlaces) {
  Table table;
  RawClient silent(table.Port, 100);
  // The host has places for many connections besides Ann's; the oldest give theirs up to newer ones.
  ASSERT_TRUE(PollUntil({&table.Host, &table.Ann}, [&] {
    silent.Service();
    return silent.Connected() >= size_t(MaxMachines);
  }));
  silent.AbandonPending();
  ExpectAnnStillPlays(table);

  Machine late{3};
  std::string error = "not tried";
  for (int attempt = 0; attempt < 10 && !error.empty(); ++attempt) {
    silent.Service();
    error = late.Join(table.Host, table.Port, "Late");
  }
  EXPECT_EQ(error, "");
  // Ended at the handshake deadline, or let go without a word for a newcomer (then the silent
  // side finds out by itself).
  EXPECT_TRUE(PollUntil({&table.Host, &table.Ann, &late}, [&] {
    silent.Service();
    return silent.Connected() == 0;
  }, 30000)) << "every silent connection was ended; " << silent.Connected() << " left";
  EXPECT_EQ(table.Host.Link->Players().size(), 3u);
}

// Connections that finish ENet's handshake and then never say hello, held open from a thread
// of their own: one the host ends, or has surely given up by now, is opened again.
class HalfOpenFlood {
 public:
  HalfOpenFlood(uint16_t port, size_t connections)
      : thread_([this, port, connections](std::stop_token stop) { Run(stop, port, connections); }) {}
  // Open as far as the flood can tell (the host may have let some go without a word).
  size_t Open() const { return open_; }
  size_t Opened() const { return opened_; }

 private:
  void Run(std::stop_token stop, uint16_t port, size_t connections) {
    ENetHost* host = enet_host_create(nullptr, connections, 1, 0, 0);
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = port;
    struct Connection {
      ENetPeer* Peer = nullptr;
      std::chrono::steady_clock::time_point Since{};
    };
    std::vector<Connection> held(connections);
    while (!stop.stop_requested()) {
      ENetEvent event;
      while (enet_host_service(host, &event, 0) > 0)
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
      const auto now = std::chrono::steady_clock::now();
      size_t open = 0;
      for (Connection& connection : held) {
        // Past the host's handshake deadline a connection is surely gone.
        if (connection.Peer && now - connection.Since > std::chrono::milliseconds(3500)) enet_peer_reset(connection.Peer);
        if (!connection.Peer || connection.Peer->state == ENET_PEER_STATE_DISCONNECTED) {
          connection = {enet_host_connect(host, &address, 1, 0), now};
          ++opened_;
        }
        open += connection.Peer && connection.Peer->state == ENET_PEER_STATE_CONNECTED;
      }
      open_ = open;
      enet_host_flush(host);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    enet_host_destroy(host);
  }

  std::atomic<size_t> open_ = 0;
  std::atomic<size_t> opened_ = 0;
  std::jthread thread_;  // last: it starts once the rest is there
};

// A hundred connections that never say hello cannot keep honest machines out: each joins in
// turn while they are held open. The joining times are printed, not judged.
TEST(HostilePeers, HonestMachinesJoinThroughAHundredHalfOpenConnections) {
  const uint16_t port = FreeLoopbackPort();
  Machine host;
  host.Host(port, "Hosty");
  std::vector<std::unique_ptr<Machine>> guests;
  const auto pollAll = [&] {
    host.Loop.ReceiveStep();
    host.Link->Pump();
    for (const auto& guest : guests) guest->Loop.ReceiveStep();
  };
  HalfOpenFlood flood(port, 100);
  ASSERT_TRUE(test::PollUntil({&host}, [&] { return flood.Opened() >= 100 && flood.Open() >= size_t(MaxMachines); }, 30000))
      << "the flood is up";

  std::vector<double> seconds;
  std::vector<size_t> open;
  for (int i = 0; i < MaxMachines - 1; ++i) {
    open.push_back(flood.Open());
    guests.push_back(std::make_unique<Machine>(10 + i));
    JoinOptions options;
    options.Address = "127.0.0.1";
    options.Port = port;
    options.PlayerName = "Guest " + std::to_string(i);
    options.TimeoutMilliseconds = 20000;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(guests.back()->JoinWith(options, pollAll), "") << "guest " << i << " after " << flood.Opened() << " flood connections";
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // The joins spread over the flood's renewals and the host's handshake deadlines.
    const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
    while (std::chrono::steady_clock::now() < next) {
      pollAll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  std::cout << "[ joining ] 100 half-open connections held (" << flood.Opened() << " opened in all); joins took";
  for (size_t i = 0; i < seconds.size(); ++i) std::cout << ' ' << seconds[i] << " s (" << open[i] << " open)";
  std::cout << std::endl;
  EXPECT_EQ(host.Link->Players().size(), size_t(MaxMachines));
}

// A block is carried up to MaximumBlock bytes: one byte more, or a megabyte, goes nowhere.
// (What a client sends goes on to others only as chat, which the host sends at its own size.)
TEST(HostilePeers, BlocksOverTheLimitAreNotForwarded) {
  Table table;
  RawClient raw(table.Port);
  table.Admit(raw);
  const auto block = [](size_t size) {
    std::vector<uint8_t> bytes(size, 0x55);
    bytes[0] = Table::NoType;  // only the size matters here
    return bytes;
  };
  EXPECT_TRUE(table.Host.Link->Send(0, block(MaximumBlock)));
  ASSERT_TRUE(PollUntil({&table.Host, &table.Ann}, [&] { return !table.AnnBlocks.empty(); }));
  EXPECT_EQ(table.AnnBlocks, std::vector<size_t>{MaximumBlock});
  const uint64_t droppedBefore = table.Host.Link->DroppedBlocks();
  raw.Send(RawClient::ToHost(0, block(MaximumBlock)));
  raw.Send(RawClient::ToHost(0, block(MaximumBlock + 1)));
  raw.Send(RawClient::ToHost(0, block(1 << 20)));
  ASSERT_TRUE(PollUntil({&table.Host, &table.Ann}, [&] { return table.Host.Link->DroppedBlocks() >= droppedBefore + 2; }));
  AwaitAnnCaughtUp(table);
  raw.Service();
  EXPECT_EQ(table.AnnBlocks, std::vector<size_t>{MaximumBlock});
  EXPECT_FALSE(table.Host.Link->Send(0, block(MaximumBlock + 1))) << "nor does the host send one";
  ExpectAnnStillPlays(table);
}

// Frames that claim another sender, or repeat an old handshake, change nothing.
// A hello may carry a longer name than any of our writers sends: the host keeps it as the
// others are told of it.
TEST(HostilePeers, AnOverlongNameIsCutAsEveryoneSeesIt) {
  Table table;
  RawClient raw(table.Port);
  table.Admit(raw, "", std::string(255, 'x'));
  const auto lastName = [](const Machine& machine) { return machine.Link->Players().back().Name; };
  ASSERT_TRUE(PollUntil({&table.Host, &table.Ann}, [&] { return table.Ann.Link->Players().size() == 3; }));
  EXPECT_EQ(lastName(table.Host), std::string(SessionTextCapacity, 'x'));
  EXPECT_EQ(lastName(table.Ann), lastName(table.Host));
}

TEST(HostilePeers, SpoofedAndReplayedFramesChangeNothing) {
  Table table("sesame");
  RawClient raw(table.Port);
  table.Admit(raw, "sesame");
  const std::vector<uint8_t> earlierHello = RawClient::Hello("Raw", RawClient::Proof("sesame", raw.Nonce));
  const int32_t hostId = table.Host.Id();
  const AreaMap before = table.Ann.State.Area;
  const uint64_t droppedBefore = table.Host.Link->DroppedBlocks();

  // A frame as the host would send it, naming the host as sender: a client may not send it.
  std::vector<uint8_t> fromHost{'G'};
  for (int i = 0; i < 4; ++i) fromHost.push_back(uint8_t(uint32_t(hostId) >> (8 * i)));
  const auto wall = Bytes(MsgSetCell{BlockLayer, 2, 2, 101});
  fromHost.insert(fromHost.end(), wall.begin(), wall.end());
  raw.Send(fromHost);
  // A host's message to Ann: no client may send one, so the host sends it nowhere.
  raw.Send(RawClient::ToHost(table.Ann.Id(), wall));
  raw.Send(earlierHello);  // a second hello, once in
  ASSERT_TRUE(PollUntil({&table.Host, &table.Ann}, [&] { return table.Host.Link->DroppedBlocks() >= droppedBefore + 3; }))
      << table.Host.Link->DroppedBlocks() - droppedBefore;
  AwaitAnnCaughtUp(table);
  EXPECT_EQ(std::memcmp(&before, &table.Ann.State.Area, sizeof before), 0);
  EXPECT_EQ(table.Host.Link->Players().size(), 3u) << "the repeated hello made no new machine";

  // The same hello from a new connection answers an old challenge: refused, as are guesses.
  for (int attempt = 0; attempt < 20; ++attempt) {
    RawClient replay(table.Port);
    ASSERT_TRUE(PollUntil({&table.Host, &table.Ann}, [&] { return replay.Service('C'); }));
    replay.Send(attempt == 0 ? earlierHello : RawClient::Hello("Guess", RawClient::Proof("guess" + std::to_string(attempt), replay.Nonce)));
    ASSERT_TRUE(PollUntil({&table.Host, &table.Ann}, [&] { return replay.Service('R'); })) << attempt;
  }
  EXPECT_EQ(table.Host.Link->Players().size(), 3u);
  ExpectAnnStillPlays(table);
}

// A machine that sends chat lines by the thousand has a few forwarded, the rest dropped.
TEST(HostilePeers, AChatFloodIsCutDownToTheLimit) {
  Table table;
  RawClient raw(table.Port);
  table.Admit(raw);
  const auto start = std::chrono::steady_clock::now();
  const std::vector<uint8_t> line = RawClient::ToHost(0, Bytes(Chat("spam")));
  for (int i = 0; i < 3000; ++i) {
    raw.Send(line);
    if (i % 100 == 0) table.Host.Loop.ReceiveStep();
  }
  // The host has taken in the whole flood once an input sent after it arrives (the raw client
  // sends what its window held back as acknowledgements come).
  const auto inputs = [&] { return std::count(table.Host.ReceivedTypes.begin(), table.Host.ReceivedTypes.end(), T(MessageType::Input)); };
  const auto inputsBefore = inputs();
  raw.Send(RawClient::ToHost(0, Bytes(MsgInput{0, 0})));
  ASSERT_TRUE(PollUntil({&table.Host, &table.Ann}, [&] {
    raw.Service();
    return inputs() > inputsBefore;
  }));
  AwaitAnnCaughtUp(table);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const size_t allowed = size_t(ChatLineBurst + ChatLinesPerSecond * seconds) + 1;
  EXPECT_GE(table.Ann.Chats.size(), 1u);
  EXPECT_LE(table.Ann.Chats.size(), allowed);
  EXPECT_LE(table.Host.Chats.size(), allowed);
  ExpectAnnStillPlays(table);
}

using Blocks = std::vector<std::vector<uint8_t>>;

// A raw client admitted to the table, and every block it gets through to Ann and to the host.
struct Sender {
  RawClient Raw;
  int32_t Id = 0;
  Blocks AtAnn, AtHost;

  explicit Sender(Table& table, const std::string& name = "Raw") : Raw(table.Port) {
    table.Admit(Raw, "", name);
    Id = table.Host.Link->Players().back().Id;
    const auto keep = [this](Blocks& into) {
      return [this, &into](const SessionPlayer& from, std::span<const uint8_t> bytes) {
        if (from.Id == Id) into.emplace_back(bytes.begin(), bytes.end());
      };
    };
    table.Ann.Loop.Received = keep(AtAnn);
    table.Host.Loop.Received = keep(AtHost);
  }
};

std::vector<uint8_t> Block(uint8_t type, size_t size) {
  std::vector<uint8_t> bytes(size, 0);
  bytes[0] = type;
  return bytes;
}

// What a client addresses where: chat goes to those it names, input and join requests to the
// host alone, and nothing else anywhere; what goes nowhere is counted.
TEST(HostilePeers, AClientReachesOtherMachinesOnlyWithChat) {
  Table table;
  Sender raw(table);
  const int32_t host = table.Host.Id();
  const int32_t ann = table.Ann.Id();
  MsgJoinRequest request;
  request.PlayerNumber = 1;
  request.Team = BlueTeam;
  request.Class = ClassBomber;
  struct Case {
    const char* What;
    std::vector<uint8_t> Block;
    int32_t To;
    bool AtAnn, AtHost;
  };
  const std::vector<Case> cases = {
      {"chat to everyone", Bytes(Chat("all")), 0, true, true},
      {"chat to Ann", Bytes(Chat("ann")), ann, true, false},
      {"chat to the host", Bytes(Chat("host")), host, false, true},
      {"chat to itself", Bytes(Chat("self")), raw.Id, false, false},
      {"chat to nobody there", Bytes(Chat("gone")), 99, false, false},
      {"input to everyone", Bytes(MsgInput{InputRight, 0}), 0, false, true},
      {"input to the host", Bytes(MsgInput{InputLeft, 0}), host, false, true},
      {"input to Ann", Bytes(MsgInput{InputUp, 0}), ann, false, false},
      {"a join request to everyone", Bytes(request), 0, false, true},
      {"a join request to Ann", Bytes(request), ann, false, false},
      {"a host's message to everyone", Bytes(MsgSetCell{BlockLayer, 2, 2, 101}), 0, false, false},
      {"a host's message to Ann", Bytes(MsgScores{}), ann, false, false},
      {"an unknown type to everyone", Block(Table::NoType, 40), 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    raw.AtAnn.clear();
    raw.AtHost.clear();
    const uint64_t dropped = table.Host.Link->DroppedBlocks();
    raw.Raw.Send(RawClient::ToHost(c.To, c.Block));
    // What goes nowhere is counted at once; what goes on is followed by a line Ann and the
    // host both get, so that whatever else was to come has come by then.
    ASSERT_TRUE(PollUntil({&table.Host, &table.Ann}, [&] {
      raw.Raw.Service();
      return table.Host.Link->DroppedBlocks() > dropped || !raw.AtAnn.empty() || !raw.AtHost.empty();
    }));
    raw.Raw.Send(RawClient::ToHost(0, Bytes(Chat("mark"))));
    ASSERT_TRUE(PollUntil({&table.Host, &table.Ann}, [&] {
      const auto marked = [](const auto& got) { return !got.empty() && got.back() == Bytes(Chat("mark")); };
      return marked(raw.AtAnn) && marked(raw.AtHost);
    }));
    raw.AtAnn.pop_back();
    raw.AtHost.pop_back();
    EXPECT_EQ(raw.AtAnn, c.AtAnn ? Blocks{c.Block} : Blocks{});
    EXPECT_EQ(raw.AtHost, c.AtHost ? Blocks{c.Block} : Blocks{});
    EXPECT_EQ(table.Host.Link->DroppedBlocks(), dropped + (c.AtAnn || c.AtHost ? 0 : 1));
  }
  EXPECT_EQ(table.Host.Link->Players().size(), 3u) << "a few slips cost no machine its place";
}

// A client that floods every kind of block at everyone and at Ann gets nothing but chat to her,
// cut to its rate, and is closed soon; Ann plays on.
TEST(HostilePeers, AClientFloodingWhatItMayNotSendIsClosed) {
  Table table;
  Sender raw(table);
  const auto start = std::chrono::steady_clock::now();
  for (int n = 0; n < 20000 && raw.Raw.Connected() > 0; ++n) {
    const uint8_t type = uint8_t(n % 256);
    const std::vector<uint8_t> block = type == T(MessageType::Chat) ? Bytes(Chat("flood")) : Block(type, 4 + n % (MaximumBlock - 3));
    raw.Raw.Send(RawClient::ToHost(n % 2 ? table.Ann.Id() : 0, block));
    if (n % 50 == 0) {
      raw.Raw.Service();
      table.Host.Loop.ReceiveStep();
      table.Ann.Loop.ReceiveStep();
    }
  }
  ASSERT_TRUE(PollUntil({&table.Host, &table.Ann}, [&] {
    raw.Raw.Service();
    return raw.Raw.Connected() == 0 && table.Ann.Link->Players().size() == 2;
  })) << "the flooding machine was closed and Ann was told";
  AwaitAnnCaughtUp(table);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const bool allChat = std::all_of(raw.AtAnn.begin(), raw.AtAnn.end(),
                                   [](const auto& block) { return block == Bytes(Chat("flood")); });
  EXPECT_TRUE(allChat) << raw.AtAnn.size() << " blocks";
  EXPECT_LE(raw.AtAnn.size(), size_t(ChatLineBurst + ChatLinesPerSecond * seconds) + 1);
  EXPECT_GT(table.Host.Link->DroppedBlocks(), uint64_t(StrayBlockBurst));
  EXPECT_EQ(table.Host.Link->Players().size(), 2u);
  ExpectAnnStillPlays(table);
}

// A chat line names the machine that sent it, whatever its name field says: on the host, on
// another client, and in the bytes the host sends on (so earlier versions show the same). An
// honest line goes on byte for byte.
TEST(HostilePeers, ChatNamesTheMachineThatSentIt) {
  Table table;
  Machine bob{3};
  ASSERT_EQ(bob.Join(table.Host, table.Port, "Bob"), "");
  Sender raw(table, "Spoofer");
  Blocks atBob;
  bob.Loop.Received = [&](const SessionPlayer&, std::span<const uint8_t> bytes) {
    if (bytes[0] == T(MessageType::Chat)) atBob.emplace_back(bytes.begin(), bytes.end());
  };
  const std::vector<Machine*> all{&table.Host, &table.Ann, &bob};
  ASSERT_TRUE(PollUntil(all, [&] { return bob.Link->Players().size() == 4; }));

  for (const std::string& written : std::vector<std::string>{"Ann", "Hosty", "", "Spoofer", std::string(40, 'S')}) {
    SCOPED_TRACE(written);
    MsgChat line;
    line.Sender.Assign(written);
    line.Text.Assign("spoofed line from the spoofer");
    table.Host.Chats.clear();
    bob.Chats.clear();
    atBob.clear();
    raw.Raw.Send(RawClient::ToHost(0, Bytes(line)));
    ASSERT_TRUE(PollUntil(all, [&] { return table.Host.Chats.size() == 1 && bob.Chats.size() == 1; }));
    EXPECT_EQ(table.Host.Chats[0].Sender.Text(), "Spoofer");
    EXPECT_EQ(bob.Chats[0].Sender.Text(), "Spoofer");
    EXPECT_EQ(bob.Chats[0].Text.Text(), "spoofed line from the spoofer");
    line.Sender.Assign("Spoofer");
    ASSERT_EQ(atBob.size(), 1u);
    EXPECT_EQ(atBob[0], Bytes(line));
  }

  MsgChat honest;
  honest.Sender.Assign("Ann");
  honest.Text.Assign("an honest line");
  atBob.clear();
  table.Ann.Loop.SendChat(honest);
  ASSERT_TRUE(PollUntil(all, [&] { return atBob.size() == 1; }));
  EXPECT_EQ(atBob[0], Bytes(honest));
}

// Floods of valid input and chat from another process, a burst before every tick of the host's
// own paced loop: the host keeps ticking through the whole flood, takes the flood in throughout,
// and Ann's walking still reaches her mirror all along and after. The pacing is printed, not
// judged.
TEST(HostilePeers, TheHostKeepsTickingThroughFloods) {
  Table table;
  AwaitAnnAlive(table);
  constexpr int64_t FloodTicks = 120;
  struct Shared {
    std::atomic<bool> Flooding{false};
    std::atomic<int64_t> HostTicks{0};  // host ticks since the flood began, as the host sees them
  };
  void* memory = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  Shared& shared = *new (memory) Shared;
  const pid_t flooder = fork();
  if (flooder == 0) {
    RawClient raw(table.Port);
    for (int i = 0; i < 30000 && !raw.Service('C'); ++i) usleep(1000);
    raw.Send(RawClient::Hello("Flood", RawClient::Proof("", raw.Nonce)));
    for (int i = 0; i < 30000 && !raw.Service('W'); ++i) usleep(1000);
    MsgJoinRequest request;
    request.PlayerNumber = 1;
    request.Name.Assign("Flood");
    request.Team = BlueTeam;
    request.Class = ClassBomber;
    raw.Send(RawClient::ToHost(0, Bytes(request)));
    // Some hundreds of blocks a tick, some thousands a second, until the host has ticked enough.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    shared.Flooding = true;
    for (int64_t seen = -1, n = 0; shared.HostTicks < FloodTicks && std::chrono::steady_clock::now() < until;) {
      if (shared.HostTicks == seen) {
        raw.Service();
        usleep(1000);
        continue;
      }
      seen = shared.HostTicks;
      for (int i = 0; i < 200; ++i, ++n)
        raw.Send(RawClient::ToHost(0, n % 2 ? Bytes(MsgInput{uint16_t(n & InputAllBits), 0}) : Bytes(Chat("flood"))));
      raw.Service();
    }
    _exit(0);
  }
  // Per quarter of the flood's ticks: blocks the host took from others than Ann, and how often
  // Ann's mirror saw her player move.
  std::array<int, 4> floodBlocks{}, annMoves{};
  const auto quarter = [&] { return std::min<int64_t>(3, shared.HostTicks * 4 / FloodTicks); };
  const int32_t annId = table.Ann.Id();
  table.Host.Loop.Received = [&](const SessionPlayer& from, std::span<const uint8_t>) {
    if (from.Id != annId && shared.Flooding) ++floodBlocks[quarter()];
  };
  Machine& ann = table.Ann;
  const uint8_t slot = table.AnnSlot;
  int16_t annX = ann.State.Players[slot].X;
  bool done = false;
  const auto start = std::chrono::steady_clock::now();
  int64_t ticksBefore = table.Host.Loop.Ticks();
  int64_t annTicks = 0;
  table.Host.Loop.Finished = [&] {
    if (!shared.Flooding) {
      ticksBefore = table.Host.Loop.Ticks();
      annTicks = 0;
    }
    shared.HostTicks = table.Host.Loop.Ticks() - ticksBefore;
    ann.Loop.ReceiveStep();
    for (; annTicks < shared.HostTicks; ++annTicks) {
      ann.Keys[1] = annTicks / 6 % 2 ? InputLeft : InputRight;  // to and fro in the open
      ann.Tick();
    }
    if (ann.State.Players[slot].X != annX) ++annMoves[quarter()];
    annX = ann.State.Players[slot].X;
    done = done || waitpid(flooder, nullptr, WNOHANG) == flooder;
    return done;
  };
  const volatile std::sig_atomic_t never = 0;
  table.Host.Loop.Run(never);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const int64_t ticks = table.Host.Loop.Ticks() - ticksBefore;
  std::cout << "[ pacing  ] the host ticked " << ticks << " times in " << seconds << " s under the flood ("
            << ticks / seconds << " a second; 33.3 is the pace)" << std::endl;
  table.Host.Loop.Finished = nullptr;
  table.Host.Loop.Received = nullptr;
  ann.Keys[1] = 0;
  munmap(memory, sizeof(Shared));
  EXPECT_GE(ticks, FloodTicks) << "the flood ended before the host ticked through it";
  for (int q = 0; q < 4; ++q) {
    SCOPED_TRACE(testing::Message() << "quarter " << q + 1);
    EXPECT_GT(floodBlocks[q], 0) << "the flood was taken in";
    EXPECT_GT(annMoves[q], 0) << "Ann's moves came back; " << floodBlocks[q] << " flood blocks";
  }
  EXPECT_LE(ann.Chats.size(), size_t(ChatLineBurst + ChatLinesPerSecond * seconds) + 1);
  ExpectAnnStillPlays(table);
}

}  // namespace
}  // namespace detonia
