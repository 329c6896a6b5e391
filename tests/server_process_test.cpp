// The dedicated server as a process of its own, with clients in this process and in a child
// process that is killed outright.
#ifdef DETONIA_GAME

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/players.h"
#include "net_support.h"
#include "process_support.h"

namespace detonia {
namespace {

using test::Machine;
using test::PollUntil;


TEST(ServerProcess, ServesClientsThroughARoundAndStopsCleanly) {
  test::TempDir dir;
  const uint16_t port = FreeLoopbackPort();
  const std::string trace = (dir / "server.trace").string();
  const std::string map = std::string(DETONIA_SOURCE_DIR) + "/maps/arena.dtm";
  test::ChildProcess server({DETONIA_GAME, "--server", "--map", map, "--port", std::to_string(port), "--name", "Process t\u00e9st",
                      "--type", "Death match once", "--kills-limit", "1", "--trace", trace, "--seed", "5"},
                            &dir);
  Machine ann{2}, bob{3};
  ASSERT_EQ(test::JoinServer(ann, port, "Zo\xEB"), "");
  ASSERT_EQ(test::JoinServer(bob, port, "Bob"), "");
  const std::vector<Machine*> both{&ann, &bob};
  ASSERT_TRUE(PollUntil(both, [&] { return ann.State.Area.Width == 13 && bob.State.Area.Width == 13; }));

  // A player on a machine that is then killed outright disappears within the timeout.
  const pid_t doomed = fork();
  if (doomed == 0) {
    Machine victim{9};
    if (!test::JoinServer(victim, port, "Doomed").empty()) _exit(1);
    CreateLocalPlayer(victim.State, victim.Loop, 1, "Doomed", BlueTeam, ClassBomber);
    for (;;) {
      victim.Link->Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  ASSERT_TRUE(PollUntil(both, [&] { return ann.State.Players[1].InUse; }, 10000));
  kill(doomed, SIGKILL);
  waitpid(doomed, nullptr, 0);
  ASSERT_TRUE(PollUntil(both, [&] { return !ann.State.Players[1].InUse; }, 15000));
  // The console tells who comes and goes.
  const std::string comings = server.ConsoleOnceItShows("Detonia server: Doomed left\n");
  for (const char* line : {"Detonia server: Zo\u00eb joined\n", "Detonia server: Bob joined\n",
                           "Detonia server: Doomed joined\n", "Detonia server: Doomed left\n"})
    EXPECT_NE(comings.find(line), std::string::npos) << line << comings;

  // Chat goes round by the server, which writes it to its console as UTF-8 with no control
  // characters left in it, naming the machine that sent it.
  MsgChat hello;
  hello.Sender.Assign("Zo\xEB");
  hello.Text.Assign("h\xE9llo Bob\r\n\x1b[2J\x85");
  ann.Loop.SendMessage({RecipientKind::All, 0}, hello);
  ASSERT_TRUE(PollUntil(both, [&] { return bob.Chats.size() == 1; }));
  EXPECT_EQ(bob.Chats[0].Text.Text(), "h\xE9llo Bob\r\n\x1b[2J\x85");
  const std::string chatLine = "Zo\u00eb says: h\u00e9llo Bob???[2J?\n";
  const std::string shown = server.ConsoleOnceItShows(chatLine);
  EXPECT_NE(shown.find("Detonia server: session \"Process t\u00e9st\" on port "), std::string::npos) << shown;
  EXPECT_NE(shown.find(chatLine), std::string::npos) << shown;
  MsgChat spoofed;
  spoofed.Sender.Assign("Zo\xEB");
  spoofed.Text.Assign("a line in her name");
  bob.Loop.SendMessage({RecipientKind::All, 0}, spoofed);
  const std::string spoofLine = "Bob says: a line in her name\n";
  EXPECT_NE(server.ConsoleOnceItShows(spoofLine).find(spoofLine), std::string::npos);
  ASSERT_TRUE(PollUntil(both, [&] { return ann.Chats.size() == 1; }));
  EXPECT_EQ(ann.Chats[0].Sender.Text(), "Bob");

  // Ann stands on her own bomb: with a kills limit of 1 that ends the round everywhere.
  CreateLocalPlayer(ann.State, ann.Loop, 1, "Ann", RedTeam, ClassBomber);
  ASSERT_TRUE(PollUntil(both, [&] { return ann.State.Players[1].InUse && ann.State.Players[1].Frame <= LastAliveFrame; }, 10000));
  ann.Keys[1] = InputActionOne;
  ASSERT_TRUE(PollUntil(both, [&] {
    DXTimer1Timer(ann.State, ann.Loop, ann.Keys);
    DXTimer1Timer(bob.State, bob.Loop, bob.Keys);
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
  test::ChildProcess window(
      {DETONIA_GAME, "--join", "127.0.0.1:" + std::to_string(port), "--name", "Zo\u00eb \u65e5\u672c"}, &dir,
      {"QT_QPA_PLATFORM=offscreen", "SDL_AUDIODRIVER=dummy"});
  ASSERT_TRUE(PollUntil({&host}, [&] { return host.Link->Players().size() == 2; }, 30000));
  EXPECT_EQ(host.Link->Players()[1].Name, "Zo\xEB ??");
}

}  // namespace
}  // namespace detonia

#endif
