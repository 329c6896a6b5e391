// Replays come from other players. Whatever a replay names as a map, or is itself, that is no
// plain file of a sensible size (a device, a folder, a link to a device, a FIFO, a huge file) is
// refused at once, unread, with a message saying why: by detonia-sim and by the window's
// "Watch replay...".
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "game/records.h"
#include "record/match.h"
#include "process_support.h"
#include "trace_support.h"
#include "ui/replay/replay_file.h"

namespace detonia {
namespace {

using test::ChildProcess;

class ReplayInput : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir / "folder");
    std::filesystem::create_symlink("/dev/zero", dir / "zero-link");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::copy_file(std::string(DETONIA_SOURCE_DIR) + "/maps/arena.dtm", dir / "arena.dtm");
    std::ofstream(dir / "big.dtm", std::ios::binary) << std::string(AreaMapSize + 1, '\0');
  }

  // The window's message and detonia-sim's (exit status 1) both say `message`.
  void ExpectRefused(const std::filesystem::path& replay, const std::string& message) {
    const ReplayFile opened = OpenReplayFile(replay);
    EXPECT_FALSE(opened.Loaded);
    EXPECT_NE(opened.Error.find(message), std::string::npos) << opened.Error;
    ChildProcess sim({DETONIA_SIM_TOOL, replay.string()}, &dir);
    EXPECT_EQ(sim.Wait(), 1);
    const std::string errors = test::ReadText(dir / "errors.out");
    EXPECT_NE(errors.find(message), std::string::npos) << errors;
  }

  std::string Path(const char* name) const { return (dir / name).string(); }

  test::TempDir dir;
};

TEST_F(ReplayInput, AMapThatIsNoMapFileIsRefusedUnread) {
  const struct {
    const char* What;
    std::string Path;
    std::string Message;
  } maps[] = {
      {"a device", "/dev/zero", "/dev/zero is not a map file (a device)"},
      {"a folder", Path("folder"), Path("folder") + " is not a map file (a folder)"},
      {"a link to a device", Path("zero-link"), Path("zero-link") + " is not a map file (a device)"},
      {"a FIFO", Path("fifo"), Path("fifo") + " is not a map file (a FIFO)"},
      {"larger than a map", Path("big.dtm"), Path("big.dtm") + " is larger than a map file (1676 bytes"},
  };
  // The checksum is a real map's: the file must be refused before anything is hashed.
  const std::string sha = DigestHex(Sha256(BytesOf(test::ReadText(dir / "arena.dtm"))));
  for (const auto& map : maps) {
    const std::string named = QuotedName(map.Path);
    const struct {
      const char* Form;
      std::string Body;
      int Line;
    } forms[] = {
        {"map PATH SHA256", "map " + named + " " + sha + "\nticks 5\n", 3},
        {"map PATH", "map " + named + "\nticks 5\n", 3},
        {"loadmap PATH SHA256", "map arena.dtm\nticks 5\nat 2 loadmap " + named + " " + sha + "\n", 5},
        {"loadmap PATH", "map arena.dtm\nticks 5\nat 2 loadmap " + named + "\n", 5},
    };
    for (const auto& form : forms) {
      SCOPED_TRACE(std::string(map.What) + ", " + form.Form);
      std::ofstream(dir / "game.dtr", std::ios::binary) << test::Sealed("detonia-replay 1\nseed 1\n" + form.Body);
      ExpectRefused(dir / "game.dtr", std::to_string(form.Line) + ": " + map.Message);
    }
  }
}

TEST_F(ReplayInput, AReplayThatIsNoPlainFileOrTooLargeIsRefusedUnread) {
  // Sparse: nothing of it is ever written, and a reader that read it would take long.
  std::ofstream(dir / "huge.dtr", std::ios::binary) << "detonia-replay 1\n";
  std::filesystem::resize_file(dir / "huge.dtr", MaxMatchBytes + 1);
  const struct {
    const char* What;
    std::string Path;
    std::string Message;
  } replays[] = {
      {"a device", "/dev/zero", "/dev/zero is not a recorded match (a device)"},
      {"a folder", Path("folder"), " is not a recorded match (a folder)"},
      {"a link to a device", Path("zero-link"), " is not a recorded match (a device)"},
      {"a FIFO", Path("fifo"), " is not a recorded match (a FIFO)"},
      {"larger than a match may be", Path("huge.dtr"), "huge.dtr is larger than a recorded match may be (64 MiB)"},
  };
  for (const auto& replay : replays) {
    SCOPED_TRACE(replay.What);
    ExpectRefused(replay.Path, replay.Message);
  }
}

}  // namespace
}  // namespace detonia
