// The dedicated server and headless clients as processes of their own: a client there from the
// start and one that joins mid-round agree with the server's final tables on everything the
// messages carry.
#ifdef DETONIA_GAME

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

#include "game/players.h"
#include "host/host_loop.h"
#include "net_support.h"
#include "process_support.h"
#include "trace_support.h"

namespace detonia {
namespace {

using test::ChildProcess;
using test::Machine;
using test::PollUntil;
using test::Mirrored;
using test::ReadText;

using test::HeadlessClient;

TEST(HeadlessClient, AgreesWithTheServerWhenItStops) {
  test::TempDir dir;
  const uint16_t port = FreeLoopbackPort();
  ChildProcess server({DETONIA_GAME, "--server", "--map", std::string(DETONIA_SOURCE_DIR) + "/maps/keeps.dtm",
                       "--port", std::to_string(port), "--type", "Capture The Flag", "--kills-limit", "3", "--seed",
                       "11", "--state", (dir / "server.state").string(), "--full-area"});

  // Two players walk, bomb, die and come back, from a machine in this process that keeps the
  // server's pace. Early is in before anyone plays.
  Machine ann{2};
  ASSERT_EQ(test::JoinServer(ann, port, "Ann"), "");
  ChildProcess early(HeadlessClient(port, "Early", dir));  // the server is surely up by now
  ASSERT_TRUE(PollUntil({&ann}, [&] { return ann.Link->Players().size() == 3; }, 10000)) << "Early joins";
  CreateLocalPlayer(ann.State, ann.Loop, 1, "Ann", RedTeam, ClassBomber);
  CreateLocalPlayer(ann.State, ann.Loop, 2, "Bea", BlueTeam, ClassEngineer);
  ASSERT_TRUE(PollUntil({&ann}, [&] { return ann.State.Players[1].InUse && ann.State.Players[2].InUse; }, 10000));
  constexpr uint16_t Bomber[] = {InputRight, InputActionOne, 0, 0, 0, 0, InputActionOne, InputDown};
  constexpr uint16_t Engineer[] = {InputLeft, InputActionOne, InputDown | InputActionTwo, InputUp};
  // Plays a tick at the server's pace until `done`, or gives up after a generous while.
  int tick = 0;
  const auto playUntil = [&](const std::function<bool()>& done) {
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         std::chrono::steady_clock::now() < until; ++tick) {
      ann.Keys[2] = Engineer[tick / 20 % std::size(Engineer)];
      ann.Loop.ReceiveStep();
      if (done()) return true;
      ann.Tick();
      std::this_thread::sleep_for(TickPeriod);
    }
    return done();
  };
  // Ann's own bombs get her in the end, whatever the pace the server sees her keys at.
  ASSERT_TRUE(playUntil([&] {
    ann.Keys[1] = Bomber[tick / 25 % std::size(Bomber)];
    return ann.State.Scores[RedTeam].Kills > 0;
  })) << "Ann never died";
  // A latecomer joins mid-round, while Bea goes on working and moving.
  ann.Keys[1] = 0;
  ChildProcess late(HeadlessClient(port, "Late", dir));
  ASSERT_TRUE(playUntil([&] { return ann.Link->Players().size() == 4; })) << "Late never joined";
  int moves = 0;
  std::pair<int16_t, int16_t> place{ann.State.Players[2].X, ann.State.Players[2].Y};
  ASSERT_TRUE(playUntil([&] {
    const std::pair<int16_t, int16_t> now{ann.State.Players[2].X, ann.State.Players[2].Y};
    if (now != place) ++moves;
    place = now;
    return moves >= 5;
  })) << "Bea stopped moving after Late joined";
  EXPECT_EQ(server.Stop(), 0);
  EXPECT_EQ(early.Wait(), 0) << "the session's end stops a headless client cleanly";
  EXPECT_EQ(late.Wait(), 0);
  const std::string serverState = ReadText(dir / "server.state");
  ASSERT_NE(serverState.find("player 1 name=\"Ann\""), std::string::npos) << serverState;
  ASSERT_EQ(serverState.find("team 1 kills=0"), std::string::npos) << "Ann died: " << serverState;
  ASSERT_NE(serverState.find("cell 1 "), std::string::npos) << "the area is written whole";
  EXPECT_EQ(Mirrored(ReadText(dir / "Early.state")), Mirrored(serverState));
  EXPECT_EQ(Mirrored(ReadText(dir / "Late.state")), Mirrored(serverState));

  // The trace holds what was received, with the client's own tick count and the sender's id.
  const std::string trace = ReadText(dir / "Late.trace");
  EXPECT_TRUE(std::regex_search(trace, std::regex("^\\d+ 1 MsgSettings 0d 01 ")));
  EXPECT_TRUE(std::regex_search(trace, std::regex("\n\\d+ 1 MsgPlayerMoves ")));
}

TEST(HeadlessClient, SaysWhyItCouldNotJoin) {
  test::TempDir dir;
  const std::string port = std::to_string(FreeLoopbackPort());
  const std::vector<std::pair<std::vector<std::string>, int>> cases = {
      {{DETONIA_GAME, "--join", "127.0.0.1:" + port, "--name", "X", "--headless"}, 1},  // nobody there
      {{DETONIA_GAME, "--join", "127.0.0.1:0", "--name", "X", "--headless"}, 2},
      {{DETONIA_GAME, "--join", "127.0.0.1", "--headless"}, 2},
      {{DETONIA_GAME, "--join", "127.0.0.1", "--name", "X", "--headless", "--password-file",
        (dir / "missing").string()},
       2},
  };
  for (const auto& [arguments, status] : cases) {
    ChildProcess client(arguments);
    EXPECT_EQ(client.Wait(), status) << arguments[2];
  }
}

}  // namespace
}  // namespace detonia

#endif
