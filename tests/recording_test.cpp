// Recordings of real games: the dedicated server records a network game with computer players
// on every machine, machines joining and leaving mid-round and rounds ending by the kills limit,
// and detonia-sim plays the recording to the very trace the server wrote. A recording that is
// cut, damaged or made for another map is refused.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/computer_players.h"
#include "record/match.h"
#include "record/match_recorder.h"
#include "net_support.h"
#include "process_support.h"
#include "trace_support.h"

namespace detonia {
namespace {

using test::ChildProcess;

// Checks that a recorded game plays back to the trace the live game wrote. Two tests drive the
// game loop inside the test process and replay through PlayBack; the others start the server or
// detonia-sim as child processes and read the files they leave. Where a recording holds a single
// round, only the ticks of that round are compared. The last test cuts or edits a small recording
// and looks for the message that refuses it.
const std::string Arena = std::string(DETONIA_SOURCE_DIR) + "/maps/arena.dtm";

// The trace's bytes of a name, as MsgPlayerCreated carries it.
std::string NameHex(const std::string& name) {
  // Each byte is converted by itself with a space in front, so a name of nine characters gives
  // nine separate groups.
  std::string hex;
  for (const char c : name) hex += " " + HexText({reinterpret_cast<const uint8_t*>(&c), 1});
  return hex;
}

// The search resumes one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Polls the file until `done` holds for its text, generously.
bool FileShows(const std::filesystem::path& file, const std::function<bool(const std::string&)>& done) {
  // 18000 rounds of 10 ms make at least three minutes before this gives up. The whole file is read
  // again each round, so `done` sees all the text so far and not just what was added.
  for (int round = 0; round < 18000; ++round) {
    if (done(test::ReadText(file))) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

struct Replay {
  Match Played;
  std::string Trace;
  std::vector<std::string> Problems;
};

// Parses the recording and runs it in this process, collecting the trace in memory. The result
// holds its own copy of the match, so callers can ask it for the start and last tick.
Replay PlayBack(const std::string& recording) {
  const MatchParse parse = ParseMatch(recording, ".");
  EXPECT_TRUE(parse.Parsed) << (parse.Errors.empty() ? "" : parse.Errors.front());
  // An ASSERT cannot be used in a function that returns a value, so a failed parse is noted above
  // and the caller goes on with an empty Replay.
  if (!parse.Parsed) return {};
  std::ostringstream trace;
  const MatchOutcome outcome = RunMatch(*parse.Parsed, &trace);
  return {*parse.Parsed, trace.str(), outcome.Problems};
}

// The window's recordings, one round each: a round that began with a game over, with a
// machine in the session, computer players on both machines and a person at the keys, plays
// back from its saved state to what the host sent in that round.
TEST(Recording, ARoundThatBeganMidGamePlaysBackFromItsState) {
  const uint16_t port = FreeLoopbackPort();
  test::Machine host{7}, client{8};
  RoundRecordings rounds;
  std::ostringstream live;
  // The recording and the trace are attached before the map is loaded, so that both cover the game
  // from its beginning.
  host.Loop.KeepRounds(&rounds);
  host.Loop.TraceSent(&live);
  ASSERT_TRUE(host.Loop.LoadMap(std::string(DETONIA_SOURCE_DIR) + "/maps/labyrinth.dtm"));
  ServerOptions options;
  // One kill ends a round, which lets two rounds finish within the tick limit below.
  options.KillsLimit = 1;
  host.Loop.ApplyOptions(options);
  ASSERT_TRUE(host.Loop.AddBot("Red bot 1", RedTeam, ClassBomber, BotLevel::Hard));
  ASSERT_TRUE(host.Loop.AddBot("Blue bot 1", BlueTeam, ClassBomber, BotLevel::Hard));
  host.Host(port, "Hosty");
  ASSERT_TRUE(AddClientComputerPlayer(client.State, 1, YellowTeam, ClassBomber, BotLevel::Hard));
  ASSERT_EQ(client.Join(host, port, "Client"), "");

  constexpr uint16_t Walk[] = {InputRight, InputDown | InputActionOne, InputLeft, InputUp};
  const auto gamesOver = [&] { return Count(live.str(), " MsgGameOver "); };
  std::string early;  // the first round so far
  // Runs until the second game over. The limit of 20000 ticks keeps a game without kills from
  // running for ever; the assertion after the loop then fails.
  for (int tick = 0; gamesOver() < 2 && tick < 20000; ++tick) {
    // Asked on every tick and not just once, so the person's player is created whenever the host
    // allows it.
    if (host.State.CreateEnabled[1]) {
      ASSERT_TRUE(host.Loop.CreateLocal(1, "Walker", YellowTeam, ClassEngineer));
    }
    // Each entry is held for 12 ticks and the four repeat every 48: tick 30 gives 30 / 12 = 2,
    // which is InputLeft, and tick 50 is back at InputRight.
    host.Keys[1] = Walk[tick / 12 % std::size(Walk)];
    host.Tick();
    client.Tick();
    test::Settle({&host, &client}, 2);
    // Saved only if the first round is still running at tick 150. If it ended sooner, `early`
    // stays empty and the check of the first round is left out.
    if (tick == 150 && gamesOver() == 0) {
      early = rounds.Saved(host.Loop.Ticks());
    }
  }
  ASSERT_EQ(gamesOver(), 2);

  if (!early.empty()) {
    const Replay first = PlayBack(early);
    EXPECT_EQ(first.Played.StartTick, 0);
    EXPECT_EQ(test::TicksBetween(first.Trace, 0, first.Played.Ticks), test::TicksBetween(live.str(), 0, first.Played.Ticks));
  }
  // Right after the game over, what is saved is the round it ended.
  const std::string saved = rounds.Saved(host.Loop.Ticks());
  // Equal traces alone would not show that these kinds of event were recorded, so the text itself
  // is searched for them.
  for (const char* part : {" request ", " keys one ", " create one "})
    EXPECT_NE(saved.find(part), std::string::npos) << part;
  const Replay second = PlayBack(saved);
  EXPECT_EQ(second.Problems, std::vector<std::string>{});
  EXPECT_GT(second.Played.StartTick, 0) << "it began mid-game";
  EXPECT_EQ(second.Played.Ticks, host.Loop.Ticks());
  // The live trace covers the whole game but the replay only the saved round, so both are cut to
  // the same ticks before they are compared.
  const std::string replayed = test::TicksBetween(second.Trace, second.Played.StartTick, second.Played.Ticks);
  EXPECT_NE(replayed.find(" MsgGameOver "), std::string::npos);
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both long traces on a mismatch.
  EXPECT_TRUE(replayed == test::TicksBetween(live.str(), second.Played.StartTick, second.Played.Ticks))
      << "the saved round's replay differs from what the host sent";
}

// A game over reads the map file again: when it was changed meanwhile, the recording has what
// the new round was played on.
TEST(Recording, AMapFileChangedBetweenRoundsIsRecordedAsReadAgain) {
  test::TempDir dir;
  const std::string mapFile = (dir / "changing.dtm").string();
  // The loop is given a copy, so the test can replace the file under the same path while the game
  // runs.
  std::filesystem::copy_file(std::string(DETONIA_SOURCE_DIR) + "/maps/labyrinth.dtm", mapFile);
  test::Machine host{5};
  std::ostringstream live, text;
  host.Loop.TraceSent(&live);
  MatchRecorder recorder(text, host.State.Seed);
  // The recorder is attached before the options, the map and the bots are set, since the replay
  // needs them all to reach the same game.
  host.Loop.Record(&recorder);
  ServerOptions options;
  options.KillsLimit = 1;
  host.Loop.ApplyOptions(options);
  ASSERT_TRUE(host.Loop.LoadMap(mapFile));
  ASSERT_TRUE(host.Loop.AddBot("Red bot 1", RedTeam, ClassBomber, BotLevel::Hard));
  ASSERT_TRUE(host.Loop.AddBot("Blue bot 1", BlueTeam, ClassBomber, BotLevel::Hard));
  // Read again at the round's end, it is another map.
  std::filesystem::copy_file(Arena, mapFile, std::filesystem::copy_options::overwrite_existing);
  for (int tick = 0; tick < 20000 && live.str().find(" MsgGameOver ") == std::string::npos; ++tick)
    host.Tick();
  // Goes on for 30 ticks after the game over, so that part of the round on the changed map is in
  // both traces.
  for (int tick = 0; tick < 30; ++tick) host.Tick();
  // Finish has to come before the text is parsed: a recording without its end is refused as cut
  // short.
  ASSERT_TRUE(recorder.Finish(host.Loop.Ticks()));
  ASSERT_NE(live.str().find(" MsgGameOver "), std::string::npos);

  const Replay replay = PlayBack(text.str());
  EXPECT_NE(text.str().find(" mapfile-hex "), std::string::npos);
  EXPECT_EQ(replay.Problems, std::vector<std::string>{});
  // The machine's start-up came before its trace.
  const int64_t ticks = host.Loop.Ticks();
  EXPECT_TRUE(test::TicksBetween(replay.Trace, 0, ticks) == test::TicksBetween(live.str(), 0, ticks))
      << "the replay's trace differs from what the host sent";
}

#ifdef DETONIA_GAME

// A server stopped outright leaves its recording without its end: refused as cut short.
TEST(Recording, AServerKilledLeavesARecordingThatIsRefused) {
  test::TempDir dir;
  const std::filesystem::path recording = dir / "game.dtr";
  ChildProcess server({DETONIA_GAME, "--server", "--map", Arena, "--port", std::to_string(FreeLoopbackPort()),
                       "--bots", "red:bomber:hard", "--record", recording.string()});
  // Waits for the first bot's event, so the server is killed when its recording has begun and not
  // while the file is still empty.
  ASSERT_TRUE(FileShows(recording, [](const std::string& text) { return text.find("\nafter 0 bot ") != std::string::npos; }));
  // SIGKILL cannot be caught, so the server has no chance to write the recording's end.
  server.Signal(SIGKILL);
  server.Wait();
  ChildProcess sim({DETONIA_SIM_TOOL, recording.string()}, &dir);
  EXPECT_EQ(sim.Wait(), 1);
  EXPECT_NE(test::ReadText(dir / "errors.out").find("the replay is cut short"), std::string::npos)
      << test::ReadText(dir / "errors.out");
}

TEST(Recording, TheServersGamePlaysBackToItsVeryTrace) {
  test::TempDir dir;
  const uint16_t port = FreeLoopbackPort();
  const std::filesystem::path serverTrace = dir / "server.trace";
  ChildProcess server({DETONIA_GAME, "--server", "--map", std::string(DETONIA_SOURCE_DIR) + "/maps/labyrinth.dtm",
                       "--port", std::to_string(port), "--kills-limit", "1", "--seed", "4", "--bots",
                       "red:bomber:hard,blue:bomber:hard", "--trace", serverTrace.string(), "--record",
                       (dir / "game.dtr").string()});
  // The trace holds names as hex bytes, so the name is converted before the search.
  const auto shows = [&](const std::string& name) {
    return FileShows(serverTrace, [&](const std::string& trace) { return trace.find(NameHex(name)) != std::string::npos; });
  };
  std::vector<std::string> stayer = test::HeadlessClient(port, "Stayer", dir);
  stayer.insert(stayer.end(), {"--bots", "red:bomber:hard"});
  ChildProcess stays(stayer);
  // The server already has a red bot of its own, so the client's is numbered 2. The same holds for
  // the blue one below.
  ASSERT_TRUE(shows("Red bot 2")) << "the first client's computer player plays";

  std::vector<std::string> leaver = test::HeadlessClient(port, "Leaver", dir);
  leaver.insert(leaver.end(), {"--bots", "yellow:engineer:normal,blue:bomber:hard"});
  ChildProcess leaves(leaver);
  ASSERT_TRUE(shows("Blue bot 2")) << "the second client joined mid-round";
  // Counted before the client is stopped, because the trace may already hold removals. The client
  // brought two computer players: with 3 removals before, the wait ends at 5.
  const size_t removedBefore = Count(test::ReadText(serverTrace), "MsgPlayerRemoved");
  EXPECT_EQ(leaves.Stop(), 0);
  ASSERT_TRUE(FileShows(serverTrace, [&](const std::string& trace) {
    return Count(trace, "MsgPlayerRemoved") >= removedBefore + 2;
  })) << "the second client's players left with it";

  // Counted afresh, so the round waited for ends after the second client has left.
  const size_t roundsBefore = Count(test::ReadText(serverTrace), "MsgGameOver");
  ASSERT_TRUE(FileShows(serverTrace, [&](const std::string& trace) {
    return Count(trace, "MsgGameOver") > roundsBefore;
  })) << "a round ended by the kills limit";
  // The server is stopped in an orderly way so that its recording is complete. The remaining
  // client gets no signal: it must end by itself once the server is gone, so waiting for it first
  // would block.
  EXPECT_EQ(server.Stop(), 0);
  EXPECT_EQ(stays.Wait(), 0);

  ChildProcess sim({DETONIA_SIM_TOOL, (dir / "game.dtr").string(), "--trace", (dir / "replay.trace").string(),
                    "--state", (dir / "replay.state").string()});
  ASSERT_EQ(sim.Wait(), 0);
  const std::string live = test::ReadText(serverTrace);
  const std::string replayed = test::ReadText(dir / "replay.trace");
  // Two traces without any finished round could also be equal, so the live one must show a game
  // over first.
  ASSERT_NE(live.find(" MsgGameOver "), std::string::npos);
  EXPECT_TRUE(live == replayed) << "the replay's trace differs from the server's: " << live.size() << " and "
                                << replayed.size() << " bytes";
}

#endif

TEST(Recording, ACutDamagedOrOtherMapsRecordingIsRefused) {
  test::TempDir dir;
  std::ostringstream text;
  MatchRecorder recorder(text, 3);
  MatchEvent load;
  load.What = MatchEvent::Kind::LoadMap;
  load.After = true;
  load.MapBytes = MapFileBytes(Arena);
  recorder.Record(load);
  MatchEvent bot;
  bot.What = MatchEvent::Kind::Bot;
  bot.Tick = 1;
  bot.Name = "Red bot 1";
  bot.Team = RedTeam;
  bot.Class = ClassBomber;
  bot.Level = BotLevel::Hard;
  recorder.Record(bot);
  ASSERT_TRUE(recorder.Finish(40));
  const std::string whole = text.str();
  const std::string body = whole.substr(0, whole.rfind("end "));

  std::filesystem::copy_file(Arena, dir / "map.dtm");
  const std::string arenaSha = DigestHex(Sha256(BytesOf(test::ReadText(Arena))));
  const std::string named = "detonia-replay 1\nseed 3\nmap map.dtm " + arenaSha + "\nticks 5\n";
  const std::string loaded = "detonia-replay 1\nseed 3\nticks 5\nafter 2 loadmap map.dtm " + arenaSha + "\n";
  std::string otherBody = whole;
  // The new word fits the line as well as the old one and has the same length, so only the
  // checksum can give the change away.
  otherBody.replace(otherBody.find(" hard"), 5, " easy");
  const struct {
    const char* Case;
    std::string Text;
    bool OtherMap;  // the map file is changed afterwards
    std::string Expected;
  } cases[] = {
      {"whole", whole, false, ""},
      {"named map, unchanged", test::Sealed(named), false, ""},
      {"its end line lost", body, false, "game.dtr:5: the replay is cut short"},
      {"cut mid-line", whole.substr(0, whole.size() / 2), false, "the replay is cut short"},
      {"a changed line", otherBody, false, "the replay is damaged: its checksum does not match"},
      {"a bad line", test::Sealed(body + "after 7 jump\n"), false, "game.dtr:6: unknown event jump"},
      {"another map", test::Sealed(named), true, "game.dtr:3: the map " + (dir / "map.dtm").string() +
                                             " is not the map this match was made for"},
      {"another map loaded", test::Sealed(loaded), true, "game.dtr:4: the map"},
      {"an event after its end", test::Sealed("detonia-replay 1\nticks 5\nafter 6 remove-bots\n"), false,
       "game.dtr:3: tick 6 comes after the last tick 5"},
  };
  // The order of the cases matters: a changed map.dtm is not restored, so the case that needs it
  // unchanged must come before those with OtherMap set.
  for (const auto& c : cases) {
    // The temporary stream closes at the end of this statement, so the file is complete before
    // detonia-sim opens it.
    std::ofstream(dir / "game.dtr", std::ios::binary) << c.Text;
    if (c.OtherMap) {  // one byte of its name changed, the size kept
      std::fstream map(dir / "map.dtm", std::ios::binary | std::ios::in | std::ios::out);
      const char first = static_cast<char>(map.seekg(1).get());
      // A file stream needs a seek between reading and writing, and this one also returns to the
      // byte just read. A value of 97 becomes 98, and 99 in the next such case, so the file never
      // returns to its first content there.
      map.seekp(1).put(static_cast<char>(first + 1));
    }
    ChildProcess sim({DETONIA_SIM_TOOL, (dir / "game.dtr").string(), "--state", (dir / "state").string()}, &dir);
    const int status = sim.Wait();
    const std::string errors = test::ReadText(dir / "errors.out");
    // An empty Expected marks a recording that must be accepted. It needs its own branch, because
    // a search for an empty string always succeeds.
    if (c.Expected.empty()) {
      EXPECT_EQ(status, 0) << c.Case << ": " << errors;
      continue;
    }
    EXPECT_EQ(status, 1) << c.Case;
    EXPECT_NE(errors.find(c.Expected), std::string::npos) << c.Case << " gave: " << errors;
  }
}

}  // namespace
}  // namespace detonia
