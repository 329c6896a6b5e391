// The dedicated server as a process of its own, with clients in this process and in a child
// process that is killed outright.
#ifdef DETONIA_GAME

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "game/players.h"
#include "net_support.h"
#include "process_support.h"

namespace detonia {
namespace {

using test::Machine;
using test::PollUntil;

class ServerProcess : public test::ChildProcess {
 public:
  ServerProcess(uint16_t port, const std::string& trace)
      : ChildProcess({DETONIA_GAME, "--server", "--map", std::string(DETONIA_SOURCE_DIR) + "/maps/arena.dtm", "--port",
                      std::to_string(port), "--name", "Process test", "--type", "Death match once", "--kills-limit",
                      "1", "--trace", trace, "--seed", "5"}) {}
};


TEST(ServerProcess, ServesClientsThroughARoundAndStopsCleanly) {
  test::TempDir dir;
  const uint16_t port = FreeLoopbackPort();
  const std::string trace = (dir / "server.trace").string();
  ServerProcess server(port, trace);
  Machine ann{2}, bob{3};
  ASSERT_EQ(test::JoinServer(ann, port, "Ann"), "");
  ASSERT_EQ(test::JoinServer(bob, port, "Bob"), "");
  const std::vector<Machine*> both{&ann, &bob};
  ASSERT_TRUE(PollUntil(both, [&] { return ann.State.Area.Width == 13 && bob.State.Area.Width == 13; }));

  // A player on a machine that is then killed outright disappears within the timeout.
  const pid_t doomed = fork();
  if (doomed == 0) {
    Machine victim{9};
    if (!test::JoinServer(victim, port, "Doomed").empty()) _exit(1);
    CreateLocalPlayer(victim.State, victim, 1, "Doomed", BlueTeam, ClassBomber);
    for (;;) {
      victim.Link->Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  ASSERT_TRUE(PollUntil(both, [&] { return ann.State.Players[1].InUse; }, 10000));
  kill(doomed, SIGKILL);
  waitpid(doomed, nullptr, 0);
  ASSERT_TRUE(PollUntil(both, [&] { return !ann.State.Players[1].InUse; }, 15000));

  // Chat goes round by the server.
  MsgChat hello;
  hello.Sender.Assign("Ann");
  hello.Text.Assign("hello Bob");
  ann.SendMessage({RecipientKind::All, 0}, hello);
  ASSERT_TRUE(PollUntil(both, [&] { return bob.Chats.size() == 1; }));
  EXPECT_EQ(bob.Chats[0].Text.Text(), "hello Bob");

  // Ann stands on her own bomb: with a kills limit of 1 that ends the round everywhere.
  CreateLocalPlayer(ann.State, ann, 1, "Ann", RedTeam, ClassBomber);
  ASSERT_TRUE(PollUntil(both, [&] { return ann.State.Players[1].InUse && ann.State.Players[1].Frame <= LastAliveFrame; }, 10000));
  ann.Keys[1] = InputActionOne;
  ASSERT_TRUE(PollUntil(both, [&] {
    DXTimer1Timer(ann.State, ann);
    DXTimer1Timer(bob.State, bob);
    return ann.GamesOver == 1 && bob.GamesOver == 1;
  }, 20000));

  ann.Link->Close();
  bob.Link->Close();
  EXPECT_EQ(server.Stop(), 0);
  std::ifstream in(trace);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find(" all MsgGameOver 0f 01 00 00 00"), std::string::npos);
  EXPECT_NE(text.str().find("0 all MsgSettings 0d 00 00"), std::string::npos);
}

}  // namespace
}  // namespace detonia

#endif
