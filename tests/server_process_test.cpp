// The dedicated server as a process of its own, with clients in this process and in a child
// process that is killed outright.
#ifdef DETONIA_GAME

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game/players.h"
#include "net_support.h"

namespace detonia {
namespace {

using test::Machine;
using test::PollUntil;

extern "C" char** environ;

// The game's program as a child process working in `dir`, its console output in the files
// "console.out" and "errors.out" there; killed outright unless stopped first.
class GameProcess {
 public:
  GameProcess(const std::vector<std::string>& arguments, const test::TempDir& dir,
              const std::vector<std::string>& environment = {}) {
    // Everything the child needs is made before the fork.
    std::vector<std::string> words{DETONIA_GAME};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<std::string> settings(environment);
    for (char** entry = environ; *entry; ++entry) settings.emplace_back(*entry);
    std::vector<char*> argv = Pointers(words);
    std::vector<char*> envp = Pointers(settings);
    const std::string folder = dir.Path().string();
    const std::string console = (dir / "console.out").string();
    const std::string errors = (dir / "errors.out").string();
    console_ = console;
    pid_ = fork();
    if (pid_ == 0) {
      const int out = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0 ||
          chdir(folder.c_str()) != 0)
        _exit(126);
      execve(DETONIA_GAME, argv.data(), envp.data());
      _exit(127);
    }
  }
  ~GameProcess() {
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
  // Waits, generously, until its console shows `text`; returns all it has shown.
  std::string ConsoleOnceItShows(const std::string& text) const {
    std::string shown;
    for (int round = 0; round < 2000 && shown.find(text) == std::string::npos; ++round) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::ifstream in(console_, std::ios::binary);
      shown.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return shown;
  }

 private:
  static std::vector<char*> Pointers(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (std::string& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
  }

  pid_t pid_ = -1;
  std::string console_;
};

// Joins, retrying while the server process is still starting.
std::string JoinServer(Machine& machine, uint16_t port, const std::string& name) {
  std::string error;
  for (int attempt = 0; attempt < 50; ++attempt) {
    OpenResult opened = JoinEnetSession({"127.0.0.1", port, name, "", 1000}, machine);
    if (opened.Opened) {
      machine.Link = std::move(opened.Opened);
      machine.Play.Attach(machine.Link.get());
      machine.State.HostRole = false;
      machine.State.ClientRole = true;
      ResetRound(machine.State, machine);
      return {};
    }
    error = opened.Error;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return error;
}

TEST(ServerProcess, ServesClientsThroughARoundAndStopsCleanly) {
  test::TempDir dir;
  const uint16_t port = FreeLoopbackPort();
  const std::string trace = (dir / "server.trace").string();
  const std::string map = std::string(DETONIA_SOURCE_DIR) + "/maps/arena.dtm";
  GameProcess server({"--server", "--map", map, "--port", std::to_string(port), "--name", "Process t\u00e9st",
                      "--type", "Death match once", "--kills-limit", "1", "--trace", trace, "--seed", "5"},
                     dir);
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

  // Chat goes round by the server, which writes it to its console as UTF-8 with no control
  // characters left in it.
  MsgChat hello;
  hello.Sender.Assign("Zo\xEB");
  hello.Text.Assign("h\xE9llo Bob\r\n\x1b[2J\x85");
  ann.SendMessage({RecipientKind::All, 0}, EncodeMessage(hello).View());
  ASSERT_TRUE(PollUntil(both, [&] { return bob.Chats.size() == 1; }));
  EXPECT_EQ(bob.Chats[0].Text.Text(), "h\xE9llo Bob\r\n\x1b[2J\x85");
  const std::string chatLine = "Zo\u00eb says: h\u00e9llo Bob???[2J?\n";
  const std::string shown = server.ConsoleOnceItShows(chatLine);
  EXPECT_NE(shown.find("Detonia server: session \"Process t\u00e9st\" on port "), std::string::npos) << shown;
  EXPECT_NE(shown.find(chatLine), std::string::npos) << shown;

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

// The window's --name is UTF-8 like the rest of the command line; it joins as Latin-1.
TEST(GameProcess, WindowJoinsUnderItsCommandLineName) {
  test::TempDir dir;
  const uint16_t port = FreeLoopbackPort();
  Machine host{1};
  host.Host(port, "Host");
  GameProcess window({"--join", "127.0.0.1:" + std::to_string(port), "--name", "Zo\u00eb \u65e5\u672c"}, dir,
                     {"QT_QPA_PLATFORM=offscreen", "SDL_AUDIODRIVER=dummy"});
  ASSERT_TRUE(PollUntil({&host}, [&] { return host.Link->Players().size() == 2; }, 30000));
  EXPECT_EQ(host.Link->Players()[1].Name, "Zo\xEB ??");
}

}  // namespace
}  // namespace detonia

#endif
