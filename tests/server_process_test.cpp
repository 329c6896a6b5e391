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

namespace detonia {
namespace {

using test::Machine;
using test::PollUntil;

class ServerProcess {
 public:
  ServerProcess(uint16_t port, const std::string& trace) {
    const std::string map = std::string(DETONIA_SOURCE_DIR) + "/maps/arena.dtm";
    const std::string portText = std::to_string(port);
    pid_ = fork();
    if (pid_ == 0) {
      execl(DETONIA_GAME, DETONIA_GAME, "--server", "--map", map.c_str(), "--port", portText.c_str(), "--name",
            "Process test", "--type", "Death match once", "--kills-limit", "1", "--trace", trace.c_str(), "--seed",
            "5", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~ServerProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // Asks it to stop as a user would and returns its exit status.
  int Stop() {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
};

// Joins, retrying while the server process is still starting.
std::string JoinServer(Machine& machine, uint16_t port, const std::string& name) {
  std::string error;
  for (int attempt = 0; attempt < 50; ++attempt) {
    error = machine.JoinAt(port, name);
    if (error.empty()) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return error;
}

TEST(ServerProcess, ServesClientsThroughARoundAndStopsCleanly) {
  test::TempDir dir;
  const uint16_t port = FreeLoopbackPort();
  const std::string trace = (dir / "server.trace").string();
  ServerProcess server(port, trace);
  Machine ann{2}, bob{3};
  ASSERT_EQ(JoinServer(ann, port, "Ann"), "");
  ASSERT_EQ(JoinServer(bob, port, "Bob"), "");
  const std::vector<Machine*> both{&ann, &bob};
  ASSERT_TRUE(PollUntil(both, [&] { return ann.State.Area.Width == 13 && bob.State.Area.Width == 13; }));

  // A player on a machine that is then killed outright disappears within the timeout.
  const pid_t doomed = fork();
  if (doomed == 0) {
    Machine victim{9};
    if (!JoinServer(victim, port, "Doomed").empty()) _exit(1);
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
