/*
 * Plays whole network sessions inside one thread, so a block sent by one machine is handled only
 * when a test next steps the receiver. Most tests follow the same path: join, change the host's
 * game or send from a client, poll until the effect shows, then compare the client's state with
 * the host's. Where the point is that nothing more arrives, a settling wait comes before the
 * check. The discovery and hostile client tests put hand-made bytes on the wire in place of a
 * machine, to show which input is turned away without harm to the host's game.
 */
#include <gtest/gtest.h>

#include "game/bombs.h"
#include "game/players.h"
#include "net_support.h"
#include "raw_peer.h"

namespace detonia {
namespace {

using test::Machine;
using test::PollUntil;
using test::Settle;
using test::ExpectMirrors;
using test::T;

// Built from the source directory set at compile time, so the tests find the map from whatever
// directory they run in.
const std::filesystem::path Arena = std::filesystem::path(DETONIA_SOURCE_DIR) / "maps/arena.dtm";

// One host and two clients, with seeds 1, 2 and 3. The clients are not connected until a test
// joins them, so a test can prepare the host's game first and see what a newcomer is sent.
class Session3 : public ::testing::Test {
 protected:
  uint16_t port = FreeLoopbackPort();
  Machine host, one{2}, two{3};
  std::vector<Machine*> all{&host, &one, &two};

  // The map is loaded before the session opens, so the first client to join already gets the
  // arena. A fatal failure here keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(LoadMapCommand(host.State, host.Loop, Arena.string()));
    host.Host(port, "Hosty");
  }
  // Joins one after the other, so One is known to the host before Two. A join steps only the host
  // and the joining machine, so One hears of Two only in the second poll. Waiting for a nonzero
  // HostId makes sure that the client has learned who its host is, beyond being listed in the
  // session.
  void JoinBoth() {
    ASSERT_EQ(one.Join(host, port, "One"), "");
    ASSERT_TRUE(PollUntil(all, [&] { return host.Link->Players().size() == 2 && one.State.HostId != 0; }));
    ASSERT_EQ(two.Join(host, port, "Two"), "");
    ASSERT_TRUE(PollUntil(all, [&] {
      return host.Link->Players().size() == 3 && one.Link->Players().size() == 3 && two.State.HostId != 0;
    }));
  }
  // Ticks all three machines, host first, then gives what they sent two rounds to arrive. Keys a
  // client sends in a tick therefore reach the host after its own tick has run, which is why
  // callers poll for the input word afterwards.
  void TickHost(int ticks) {
    for (int i = 0; i < ticks; ++i) {
      DXTimer1Timer(host.State, host.Loop, host.Keys);
      DXTimer1Timer(one.State, one.Loop, one.Keys);
      DXTimer1Timer(two.State, two.Loop, two.Keys);
      Settle(all, 2);
    }
  }
};

// Settings, area, three players, five bombs and the scores, then the flags and where every
// player stands with its frame: thirteen messages.
TEST_F(Session3, NewcomerGetsTheWholeGameInOrder) {
  // The teams come out as 1, 2, 1, and the bombs stand at x = 80, 120, 160, 200 and 240, all at y
  // = 200.
  for (int i = 0; i < 3; ++i) CreatePlayer(host.State, host.Loop, "P" + std::to_string(i), 1 + i % 2, ClassBomber);
  for (int i = 0; i < 5; ++i) PlaceBomb(host.State, host.Loop, (2 + i) * 40, 5 * 40, 1, 2, 20);
  ASSERT_EQ(one.Join(host, port, "One"), "");
  // Waiting for at least thirteen and then settling lets a surplus message arrive too, so the
  // exact comparison below would catch it.
  ASSERT_TRUE(PollUntil(all, [&] { return one.ReceivedTypes.size() >= 13; }));
  Settle(all);
  EXPECT_EQ(one.ReceivedTypes, (std::vector<int>{T(MessageType::Settings), T(MessageType::Area), 5, 5, 5, 6, 6, 6, 6, 6,
                                                 T(MessageType::Scores), T(MessageType::FlagCarriers),
                                                 T(MessageType::PlayerMoves)}));
  EXPECT_EQ(one.State.HostId, host.Id());
  // Checked on its own because ExpectMirrors compares a bomb's place and range but not its fuse.
  EXPECT_EQ(one.State.Bombs[3].Fuse, ClientBombFuse);
  ExpectMirrors(host.State, one.State);
}

// A client numbers its own players from 1, while the host gives each a slot in the shared game.
// Ann is One's player 1 in slot 1; Bo and Cy are Two's players 1 and 2 in slots 2 and 3. The host
// has to translate by sender, both for input and for clearing up after a machine that leaves.
TEST_F(Session3, InputReachesTheSendersSlotsAndLeavingRemovesExactlyItsPlayers) {
  JoinBoth();
  CreateLocalPlayer(one.State, one.Loop, 1, "Ann", RedTeam, ClassBomber);
  CreateLocalPlayer(two.State, two.Loop, 1, "Bo", BlueTeam, ClassBomber);
  CreateLocalPlayer(two.State, two.Loop, 2, "Cy", RedTeam, ClassEngineer);
  // Slot 3 is the last to fill, so once it is in use on both machines the earlier players are
  // there as well.
  ASSERT_TRUE(PollUntil(all, [&] { return host.State.Players[3].InUse && two.State.Players[3].InUse; }));
  EXPECT_EQ(host.State.Players[1].Name.Text(), "Ann");
  EXPECT_EQ(host.State.Players[3].Name.Text(), "Cy");

  one.Keys[1] = InputRight;
  one.Keys[2] = InputDown;  // one has no player two: the host drops that word
  two.Keys[2] = InputLeft | InputActionTwo;
  TickHost(1);
  ASSERT_TRUE(PollUntil(all, [&] { return host.State.Players[1].InputWord != 0 && host.State.Players[3].InputWord != 0; }));
  EXPECT_EQ(host.State.Players[1].InputWord, InputRight);
  // Had the host taken the sender's number 2 for a slot, One's InputDown would be steering Bo
  // here.
  EXPECT_EQ(host.State.Players[2].InputWord, 0);
  EXPECT_EQ(host.State.Players[3].InputWord, InputLeft | InputActionTwo);

  // The first machine leaves; the one that joined after it keeps its players and its steering.
  one.Link->Close();
  ASSERT_TRUE(PollUntil(all, [&] { return !host.State.Players[1].InUse && !two.State.Players[1].InUse; }));
  EXPECT_TRUE(host.State.Players[2].InUse);
  EXPECT_TRUE(host.State.Players[3].InUse);
  // Two's player 1 must still steer slot 2: the slots do not move down when slot 1 is freed.
  two.Keys[1] = InputUp;
  TickHost(1);
  ASSERT_TRUE(PollUntil(all, [&] { return host.State.Players[2].InputWord == InputUp; }));
  EXPECT_EQ(host.Link->Players().size(), 2u);
  TickHost(3);
  ExpectMirrors(host.State, two.State);

  two.Link->Close();
  ASSERT_TRUE(PollUntil(all, [&] { return !host.State.Players[2].InUse && !host.State.Players[3].InUse; }));
}

// Each machine ends with two lines, not three, as a line sent to all is not kept by its own
// sender. A client's line gets to the other client through the host, so the host's own line, sent
// before it handles any of the others, comes first at both clients.
TEST_F(Session3, ChatReachesEveryOtherMachineOnce) {
  JoinBoth();
  auto say = [](Machine& m, const std::string& text) {
    MsgChat chat;
    chat.Sender.Assign(m.Link->OwnPlayer().Name);
    chat.Text.Assign(text);
    m.Loop.SendMessage({RecipientKind::All, 0}, chat);
  };
  say(one, "from one");
  say(host, "from host");
  say(two, "from two");
  ASSERT_TRUE(PollUntil(all, [&] { return host.Chats.size() == 2 && one.Chats.size() == 2 && two.Chats.size() == 2; }));
  // The poll stops at the second line; these extra rounds give a duplicate time to reach the host
  // before its count is taken again.
  Settle(all);
  EXPECT_EQ(host.Chats.size(), 2u);
  EXPECT_EQ(one.Chats[0].Text.Text(), "from host");
  EXPECT_EQ(one.Chats[1].Sender.Text(), "Two");
  EXPECT_EQ(two.Chats[1].Text.Text(), "from one");  // it went round by the host
  EXPECT_EQ(two.Chats[1].Sender.Text(), "One");
  ExpectMirrors(host.State, one.State);
  ExpectMirrors(host.State, two.State);
}

// The options are applied after both clients are in, so they have to travel as a change to a
// running game and not as part of what a newcomer is sent.
TEST_F(Session3, SettingsAndAWholeRoundReachEveryMachine) {
  JoinBoth();
  ApplyServerOptions(host.State, host.Loop, ServerOptions{true, false, false, false, true, 1});
  CreateLocalPlayer(one.State, one.Loop, 1, "Ann", RedTeam, ClassBomber);
  ASSERT_TRUE(PollUntil(all, [&] { return one.State.Settings.MinesEnabled && two.State.Players[1].InUse; }));
  EXPECT_TRUE(two.State.Settings.FlagsEnabled);

  // Ann lays a bomb on her base and waits there: the first death reaches the limit of 1.
  TickHost(40);
  one.Keys[1] = InputActionOne;
  // Keys stay held from tick to tick. The cap of 150 ticks ends the loop even if no round ever
  // finishes, and the checks below then fail.
  for (int i = 0; i < 150 && host.GamesOver == 0; ++i) TickHost(1);
  ASSERT_TRUE(PollUntil(all, [&] { return one.GamesOver == 1 && two.GamesOver == 1; }));
  EXPECT_EQ(host.GamesOver, 1);
  // A client that has shown the game over may still have later messages on the way, so the states
  // are compared only once a marker line has followed everything else through.
  ASSERT_TRUE(test::AwaitCaughtUp(host, {&one, &two}));
  ExpectMirrors(host.State, one.State);
  ExpectMirrors(host.State, two.State);
  EXPECT_FALSE(one.State.Players[1].InUse);
}

// Only the host changes a client's game: it sends no other machine's game message on, and a
// client refuses one all the same, as a host of an earlier version did send them on.
TEST_F(Session3, ClientsRefuseGameMessagesThatDoNotComeFromTheHost) {
  JoinBoth();
  const GameState before = two.State;
  const int refusedBefore = two.Play.Refused();
  const uint64_t droppedBefore = host.Link->DroppedBlocks();
  const std::vector<MessageBytes> blocks = {EncodeMessage(MsgSetCell{BlockLayer, 2, 2, 101}), EncodeMessage(MsgScores{})};
  // One block is addressed to Two and one to id 0. The host has to drop both, so its count rises
  // by exactly 2.
  one.Link->Send(two.Id(), blocks[0].View());
  one.Link->Send(0, blocks[1].View());
  ASSERT_TRUE(PollUntil(all, [&] { return host.Link->DroppedBlocks() == droppedBefore + 2; }));
  Settle(all);
  EXPECT_EQ(two.Play.Refused(), refusedBefore) << "nothing reached Two";

  // The host lets nothing through, so the client's own check can be reached only by handing it the
  // blocks directly, with One as the sender. The assertion on the id confirms that entry 2 of
  // Two's list is One.
  const SessionPlayer sender = two.Link->Players()[2];
  ASSERT_EQ(sender.Id, one.Id());
  for (const MessageBytes& block : blocks) two.Play.OnMessage(sender, 2, block.View());
  EXPECT_EQ(two.Play.Refused(), refusedBefore + 2);
  EXPECT_EQ(CellValue(two.State.Area, BlockLayer, 2, 2), CellValue(before.Area, BlockLayer, 2, 2));
  EXPECT_NE(two.Play.LastRefusal().find("not the host"), std::string::npos);
}

// The host counts as a player, so seven guests fill the session at eight. The two failed tries
// before them, one with a wrong password and one with none, must not use up a place.
TEST(Handshake, RefusesStrangersWrongPasswordsAndANinthMachine) {
  const uint16_t port = FreeLoopbackPort();
  Machine host;
  host.Host(port, "Hosty", "sesame");
  Machine wrong;
  EXPECT_NE(wrong.Join(host, port, "W", "open").find("wrong password"), std::string::npos);
  EXPECT_NE(wrong.Join(host, port, "W"), "");
  // Held by pointer because a machine's loop keeps references to the machine itself, which must
  // stay at one address while the vector grows.
  std::vector<std::unique_ptr<Machine>> guests;
  for (int i = 0; i < 7; ++i) {
    guests.push_back(std::make_unique<Machine>());
    EXPECT_EQ(guests.back()->Join(host, port, "G" + std::to_string(i), "sesame"), "") << i;
  }
  Machine ninth;
  const std::string refused = ninth.Join(host, port, "N", "sesame");
  test::Settle({&host});
  EXPECT_NE(refused.find("the session is full"), std::string::npos) << refused;
  EXPECT_EQ(host.Link->Players().size(), 8u);
}

// The search never waits: the host is serviced in the same thread between polls.
TEST(Discovery, FindsASessionOnLoopback) {
  const uint16_t port = FreeLoopbackPort();
  Machine host;
  host.Host(port, "Hosty");
  SessionSearch search;
  EXPECT_TRUE(search.Done());
  // The search waits its whole time for answers; long enough for a busy machine to answer.
  search.Start({"127.0.0.1:" + std::to_string(port)}, 2000);
  std::vector<FoundSession> found;
  // Runs until the search is done, not until the first find, so a session reported twice would
  // show in the count. The 30 seconds only bound a search that never ends.
  for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       !search.Done() && std::chrono::steady_clock::now() < until;) {
    host.Link->Pump();
    for (FoundSession& session : search.Poll()) found.push_back(session);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(search.Done());
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].SessionName, "Test session");
  EXPECT_EQ(found[0].Address, "127.0.0.1");
  EXPECT_EQ(found[0].Port, port);
  EXPECT_EQ(found[0].Players, 1);
  EXPECT_FALSE(found[0].NeedsPassword);
}

// Whoever answers is checked: only answers for this game and version count, each address and
// port once.
TEST(Discovery, TakesOnlyGoodAnswersOnce) {
  ENetSocket fake = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
  ASSERT_NE(fake, ENET_SOCKET_NULL);
  ENetAddress at{};
  enet_address_set_host(&at, "127.0.0.1");
  at.port = FreeLoopbackPort();
  ASSERT_EQ(enet_socket_bind(fake, &at), 0);
  SessionSearch search;
  // A search time of 60 seconds outlasts the test, so the search is still open when Stop is tried
  // at the end.
  search.Start({"127.0.0.1:" + std::to_string(at.port)}, 60000);

  uint8_t query[128];
  ENetBuffer in{query, sizeof query};
  ENetAddress asker{};
  enet_uint32 wait = ENET_SOCKET_WAIT_RECEIVE;
  ASSERT_EQ(enet_socket_wait(fake, &wait, 5000), 0);
  const int got = enet_socket_receive(fake, &asker, &in, 1);
  // The receive fills in `asker`, the address the answers go back to. A negative result is raised
  // to 0 so that it cannot turn into a huge string length.
  ASSERT_EQ(std::string(reinterpret_cast<char*>(query), size_t(std::max(got, 0))),
            std::string("DTNQ") + SessionGuid);

  // Builds an answer: four letters, the guid after its length byte, the version with its low byte
  // first, 3 players, 1 for a needed password, then the name after its length byte. Cutting
  // removes the last byte of the name, so "Cut short" announces 9 characters but carries 8.
  const auto answer = [](const std::string& guid, uint16_t version, const std::string& name, bool cut = false) {
    std::string bytes = "DTNA";
    bytes += char(guid.size()) + guid;
    bytes += {char(version & 0xFF), char(version >> 8), char(3), char(1)};
    bytes += char(name.size()) + name;
    if (cut) bytes.pop_back();
    return bytes;
  };
  // The bad answers go first, so one wrongly accepted would be found ahead of "Good". "Good again"
  // is valid but comes from the same address and port, so it must not add a second entry.
  const std::string answers[] = {
      answer("{00000000-0000-0000-0000-000000000000}", ProtocolVersion, "Other game"),
      answer(SessionGuid, ProtocolVersion + 1, "Newer"),
      answer(SessionGuid, ProtocolVersion, "Cut short", true),
      "DTN",
      answer(SessionGuid, ProtocolVersion, "Good"),
      answer(SessionGuid, ProtocolVersion, "Good again"),
  };
  for (const std::string& bytes : answers) {
    ENetBuffer out{const_cast<char*>(bytes.data()), bytes.size()};
    enet_socket_send(fake, &asker, &out, 1);
  }
  std::vector<FoundSession> found;
  for (int i = 0; i < 2000 && found.empty(); ++i) {
    for (FoundSession& session : search.Poll()) found.push_back(session);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // With no machines to step this only waits about 50 ms, so that a late second find would still
  // be picked up by the next poll.
  test::Settle({}, 50);
  for (FoundSession& session : search.Poll()) found.push_back(session);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].SessionName, "Good");
  EXPECT_EQ(found[0].Port, at.port);
  EXPECT_EQ(found[0].Players, 3);
  EXPECT_TRUE(found[0].NeedsPassword);
  EXPECT_FALSE(search.Done());
  search.Stop();
  EXPECT_TRUE(search.Done());
  EXPECT_TRUE(search.Poll().empty());
  enet_socket_destroy(fake);
}

TEST(SessionSend, RefusesShortBlocksAndDeliversToItselfAtOnce) {
  Machine host;
  host.Host(FreeLoopbackPort(), "Hosty");
  const uint8_t shortBlock[3] = {14, 0, 0};
  EXPECT_FALSE(host.Link->Send(0, shortBlock));
  MsgChat chat;
  chat.Text.Assign("me");
  // Unlike a line sent to all, a block addressed to the sender's own id is handled by the sender,
  // inside the call and without a receive step.
  EXPECT_TRUE(host.Link->Send(host.Id(), EncodeMessage(chat).View()));
  ASSERT_EQ(host.Chats.size(), 1u);  // before Send returned
}

}  // namespace
}  // namespace detonia

namespace detonia {
namespace {

using test::RawClient;

// Keeps the parts of the host's game that hostile input might change. For bombs only the used
// flags are copied. The arrays have one entry more than there are slots or teams, since numbering
// starts at 1.
struct Snapshot {
  AreaMap Area;
  std::array<PlayerSlot, PlayerSlotCount + 1> Players;
  std::array<TeamScore, TeamCount + 1> Scores;
  std::array<bool, BombSlotCount + 1> Bombs;
  explicit Snapshot(const GameState& s) : Area(s.Area), Players(s.Players), Scores(s.Scores) {
    for (int b = 0; b <= BombSlotCount; ++b) Bombs[b] = s.Bombs[b].InUse;
  }
  // The area is compared byte by byte; players by use, X, input word and frame; teams by kills.
  // The loops begin at 1 and so pass over entry 0.
  bool operator==(const Snapshot& o) const {
    bool same = std::memcmp(&Area, &o.Area, sizeof Area) == 0 && Bombs == o.Bombs;
    for (int s = 1; s <= PlayerSlotCount; ++s)
      same = same && Players[s].InUse == o.Players[s].InUse && Players[s].X == o.Players[s].X &&
             Players[s].InputWord == o.Players[s].InputWord && Players[s].Frame == o.Players[s].Frame;
    for (int t = 1; t <= TeamCount; ++t) same = same && Scores[t].Kills == o.Scores[t].Kills;
    return same;
  }
};

TEST(HostileClient, LeavesTheHostRunningAndItsGameUnchanged) {
  const uint16_t port = FreeLoopbackPort();
  test::Machine host;
  ASSERT_TRUE(LoadMapCommand(host.State, host.Loop, Arena.string()));
  host.Host(port, "Hosty");
  CreatePlayer(host.State, host.Loop, "Keeper", RedTeam, ClassBomber);
  RawClient hostile(port);
  bool challenged = false;
  // The flag remembers a challenge once seen, and the client is not serviced again after that. The
  // hello is sent only after the challenge has come.
  ASSERT_TRUE(test::PollUntil({&host}, [&] { return challenged = challenged || hostile.Service('C'); }));
  hostile.Send(RawClient::Hello());
  ASSERT_TRUE(test::PollUntil({&host}, [&] { return host.Link->Players().size() == 2; }));
  // Taken once the hostile client is in the session, so its joining does not count as a change.
  const Snapshot before(host.State);
  const int32_t hostId = host.Id();

  const std::vector<std::vector<uint8_t>> frames = {
      {'M'},                                                   // no recipient
      {'M', 0, 0},                                             // a cut recipient
      RawClient::ToHost(0, {9, 0, 0x08}),                      // a message under 4 bytes
      RawClient::ToHost(hostId, {9, 0, 0x08, 0}),              // MsgInput one byte short
      RawClient::ToHost(0, {4, 3, 1, 'x', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            0, 0, 0, 0, 0, 0, 0, 1, 1}),       // MsgJoinRequest for player 3
      [] {                                                     // MsgJoinRequest for an absent team
        MsgJoinRequest request;
        request.PlayerNumber = 1;
        request.Name.Assign("Sneak");
        request.Team = GreenTeam;
        request.Class = ClassBomber;
        const MessageBytes bytes = EncodeMessage(request);
        // Copies only the first Size bytes of Data, the part that holds the encoded message.
        return RawClient::ToHost(0, {bytes.Data.begin(), bytes.Data.begin() + bytes.Size});
      }(),
      RawClient::ToHost(0, {77, 1, 2, 3}),                     // an unknown type
      [] {                                                     // a host's message sent to the host
        const MessageBytes bytes = EncodeMessage(MsgSetCell{BlockLayer, 3, 3, 101});
        return RawClient::ToHost(0, {bytes.Data.begin(), bytes.Data.begin() + bytes.Size});
      }(),
      {'H', 1, 2, 3},                                          // a second hello
      {'Z', 0, 0, 0, 0, 0},                                    // an unknown frame
      RawClient::ToHost(hostId, std::vector<uint8_t>(1500, 9)),  // a MsgInput with bytes to spare
      // Last, as nothing after them gets through: blocks over the limit never leave ENet.
      RawClient::ToHost(hostId, std::vector<uint8_t>(5000, 9)),
      RawClient::ToHost(0, std::vector<uint8_t>(70000, 1)),
  };
  for (const auto& frame : frames) hostile.Send(frame);
  // The frames were sent without stepping the host, so it handles them during these 300 rounds.
  test::Settle({&host}, 300);
  EXPECT_TRUE(Snapshot(host.State) == before);
  EXPECT_GE(host.Play.Refused(), 2);  // the short MsgInput and the join request for player 3

  // The host plays on: a real machine still joins and mirrors it.
  test::Machine late{4};
  ASSERT_EQ(late.Join(host, port, "Late"), "");
  // Slot 1 is Keeper's, created before anyone joined, so seeing it in use shows that the host
  // still sends its game to a newcomer.
  ASSERT_TRUE(test::PollUntil({&host, &late}, [&] { return late.State.Players[1].InUse; }));
  // The host, the raw client, which still holds its place after all its bad frames, and Late.
  EXPECT_EQ(host.Link->Players().size(), 3u);
}

}  // namespace
}  // namespace detonia
