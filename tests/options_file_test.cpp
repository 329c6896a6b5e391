/*
 * Checks how LoadOptions and SaveOptions turn VisualOptions into a small text file and back, one
 * option per line. The cases put exact bytes into a folder made for the running test, load them
 * over a chosen starting value and compare the result. Two outcomes are kept apart: a file that
 * cannot be read leaves the caller's options as they were, while a readable one settles the
 * options itself, with missing or odd lines read as fixed values.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ui/options_file.h"

namespace detonia {
namespace {

namespace fs = std::filesystem;

// A fresh empty folder per test, removed afterwards.
class OptionsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test's name together keep test processes running at the same time out
    // of each other's folders.
    Dir = fs::temp_directory_path() /
          ("detonia-options-" + std::to_string(getpid()) + "-" + info->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  // NoPermission takes write permission away from Dir, so it is given back first; otherwise the
  // entries inside could not be deleted. The error_code overloads keep a failed clean-up from
  // throwing.
  void TearDown() override {
    std::error_code error;
    fs::permissions(Dir, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(Dir, error);
  }

  void WriteFile(const std::string& bytes) const {
    // Binary mode keeps CR and LF bytes exactly as given. Opening truncates the old file, so a
    // loop can call this once per case, and the stream closes on return, before LoadOptions reads.
    std::ofstream file(Dir / OptionsFileName, std::ios::binary);
    file << bytes;
  }
  std::string ReadFile() const {
    std::ifstream file(Dir / OptionsFileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }
  std::string DirText() const { return Dir.string(); }

  fs::path Dir;
};

// Only the three older options are named here, in file order; play on, volume and team marks keep
// their defaults, which are on, 100 and off.
constexpr VisualOptions AllOn{true, true, true};
constexpr VisualOptions AllOff{false, false, false};

TEST_F(OptionsFileTest, NoFileKeepsTheCurrentOptions) {
  for (const VisualOptions current :
       {VisualOptions{}, AllOn, AllOff, VisualOptions{true, false, true}})
    EXPECT_EQ(LoadOptions(DirText(), current), current);
  EXPECT_EQ(LoadOptions((Dir / "missing").string(), AllOn), AllOn);
}

TEST_F(OptionsFileTest, EachLineSwitchesOneOption) {
  struct Case {
    const char* What;
    std::string Bytes;
    VisualOptions Expected;
  };
  // Rows give only the older options, so the newer ones are expected at their defaults.
  // "YES\n\rYES" holds an empty second line, which reads as off. The NUL row passes its length,
  // 16, because a string built from the bare literal would end at the NUL.
  const Case cases[] = {
      {"written by the game", "YES\r\nYES\r\nYES\r\n", AllOn},
      {"all NO", "NO\r\nNO\r\nNO\r\n", AllOff},
      {"only exactly YES counts", "YES\nyes\n", {true, false, false}},
      {"LF line ends", "NO\nYES\nYES\n", {false, true, true}},
      {"CR line ends", "NO\rYES\rYES\r", {false, true, true}},
      {"mixed line ends", "YES\rNO\nYES\r\n", {true, false, true}},
      {"no end after the last line", "YES\r\nYES\r\nYES", AllOn},
      {"LF CR is two line ends", "YES\n\rYES\r\nYES\r\n", {true, false, true}},
      {"blank first line", "\r\nYES\r\nYES\r\n", {false, true, true}},
      {"lines after the third leave it", "NO\r\nNO\r\nYES\r\nxx\r\nNO\r\n", {false, false, true}},
      {"trailing space", "YES \r\nYES\t\r\n YES\r\n", AllOff},
      {"missing lines read as off", "YES\r\n", {true, false, false}},
      {"empty file", "", AllOff},
      {"NUL inside a line", std::string("YES\0\r\nYES\r\nYES\r\n", 16), {false, true, true}},
  };
  for (const Case& c : cases) {
    WriteFile(c.Bytes);
    // Start from the opposite of what is expected, so every option is seen to change.
    const VisualOptions opposite{!c.Expected.ShowProfessions, !c.Expected.ShowNames,
                                 !c.Expected.PlaySounds};
    EXPECT_EQ(LoadOptions(DirText(), opposite), c.Expected) << c.What;
  }
}

TEST_F(OptionsFileTest, HugeFileReadsItsFirstLines) {
  WriteFile("YES\r\nNO\r\nYES\r\n" + std::string(1 << 20, 'x'));
  EXPECT_EQ(LoadOptions(DirText(), AllOff), (VisualOptions{true, false, true}));
  // Here the first three lines are all empty, and an empty line switches its option off.
  WriteFile(std::string(1 << 20, '\n'));
  EXPECT_EQ(LoadOptions(DirText(), AllOn), AllOff);
}

// However long a line is, the next one is still the next option.
TEST_F(OptionsFileTest, VeryLongLinesAreStillOneLineEach) {
  const std::string megabyte(1 << 20, 'x');
  struct Case {
    std::string Bytes;
    VisualOptions Expected;
  };
  // A line must be judged whole: "YES" followed by a megabyte of x is off although it starts
  // correctly. The last row's final YES has no line end and still counts.
  const Case cases[] = {
      {megabyte + "\r\nYES\r\nYES\r\n", {false, true, true}},
      {"YES" + megabyte + "\nYES\nYES\n", {false, true, true}},
      {"YES\r\n" + megabyte + "\r\nYES\r\n", {true, false, true}},
      {"NO\r" + megabyte + "\rYES" + megabyte, {false, false, false}},
      {"YES\r\n" + std::string(3 << 20, 'y') + "\r\nYES", {true, false, true}},
  };
  for (const Case& c : cases) {
    WriteFile(c.Bytes);
    const VisualOptions opposite{!c.Expected.ShowProfessions, !c.Expected.ShowNames,
                                 !c.Expected.PlaySounds};
    EXPECT_EQ(LoadOptions(DirText(), opposite), c.Expected) << c.Bytes.size() << " bytes";
  }
}

// The first three lines stay as they always were; older programs read only those.
TEST_F(OptionsFileTest, SaveWritesSixLinesWithCrLf) {
  VisualOptions quiet = AllOff;
  quiet.PlayOn = false;
  quiet.Volume = 0;
  VisualOptions marked = AllOn;
  marked.Volume = 35;
  marked.TeamMarks = true;
  struct Case {
    VisualOptions Options;
    const char* Bytes;
  };
  const Case cases[] = {
      {VisualOptions{}, "NO\r\nNO\r\nYES\r\nYES\r\n100\r\nNO\r\n"},  // the start-up values
      {AllOn, "YES\r\nYES\r\nYES\r\nYES\r\n100\r\nNO\r\n"},
      {AllOff, "NO\r\nNO\r\nNO\r\nYES\r\n100\r\nNO\r\n"},
      {{true, false, false}, "YES\r\nNO\r\nNO\r\nYES\r\n100\r\nNO\r\n"},
      {{false, true, false}, "NO\r\nYES\r\nNO\r\nYES\r\n100\r\nNO\r\n"},
      {quiet, "NO\r\nNO\r\nNO\r\nNO\r\n0\r\nNO\r\n"},
      {marked, "YES\r\nYES\r\nYES\r\nYES\r\n35\r\nYES\r\n"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(SaveOptions(DirText(), c.Options));
    EXPECT_EQ(ReadFile(), c.Bytes);
    EXPECT_EQ(LoadOptions(DirText(), VisualOptions{}), c.Options);
  }
}

// A volume from elsewhere is written within its bounds, so the file always reads back.
TEST_F(OptionsFileTest, SaveKeepsTheVolumeWithinItsBounds) {
  // The first entry spells out std::pair because the list's type is deduced from it. Saving clamps
  // to the nearer bound, so -5 is written as 0, whereas a file that already says -5 loads as 100.
  for (const auto& [given, written] : {std::pair{-5, 0}, {101, 100}, {1 << 30, 100}}) {
    VisualOptions options;
    options.Volume = given;
    ASSERT_TRUE(SaveOptions(DirText(), options));
    EXPECT_EQ(LoadOptions(DirText(), VisualOptions{}).Volume, written) << given;
  }
}

// Lines 4 to 6: play on, volume, team marks. A file written before them reads as the defaults
// (play on, full volume, no marks); a line that says something else reads as its default too.
TEST_F(OptionsFileTest, TheNewerLinesFallBackToTheirDefaults) {
  const std::string older = "YES\r\nNO\r\nYES\r\n";
  struct Case {
    const char* What;
    std::string Tail;  // after the three older lines
    bool PlayOn;
    int Volume;
    bool TeamMarks;
  };
  const Case cases[] = {
      {"an older file", "", true, 100, false},
      {"play on off", "NO\r\n", false, 100, false},
      {"play on on", "YES\r\n", true, 100, false},
      {"play on garbled", "no\r\n", true, 100, false},
      {"volume 0", "YES\r\n0\r\n", true, 0, false},
      {"volume 100", "YES\r\n100\r\n", true, 100, false},
      {"volume 7", "YES\r\n7\r\n", true, 7, false},
      {"volume 101", "YES\r\n101\r\n", true, 100, false},
      {"volume -5", "YES\r\n-5\r\n", true, 100, false},
      {"volume abc", "YES\r\nabc\r\n", true, 100, false},
      {"volume with a space", "YES\r\n50 \r\n", true, 100, false},
      {"volume empty", "YES\r\n\r\nYES\r\n", true, 100, true},
      {"volume 1000", "YES\r\n1000\r\n", true, 100, false},
      {"volume cut from a long line", "YES\r\n0050000\r\n", true, 100, false},
      {"volume without a line end", "NO\r\n42", false, 42, false},
      {"marks on", "NO\r\n50\r\nYES\r\n", false, 50, true},
      {"marks garbled", "NO\r\n50\r\nYESS\r\n", false, 50, false},
      {"LF ends", "NO\n9\nYES\n", false, 9, true},
      {"lines after the sixth ignored", "NO\r\n9\r\nYES\r\nNO\r\n1\r\n", false, 9, true},
  };
  for (const Case& c : cases) {
    WriteFile(older + c.Tail);
    // All three newer options start out different from what the row expects, so a fallback is seen
    // to be the fixed default and not the value passed in. The volume starts at 33, or at 34
    // should a row ever expect 33.
    VisualOptions before;
    before.PlayOn = !c.PlayOn;
    before.Volume = c.Volume == 33 ? 34 : 33;
    before.TeamMarks = !c.TeamMarks;
    const VisualOptions read = LoadOptions(DirText(), before);
    EXPECT_EQ(read.PlayOn, c.PlayOn) << c.What;
    EXPECT_EQ(read.Volume, c.Volume) << c.What;
    EXPECT_EQ(read.TeamMarks, c.TeamMarks) << c.What;
    // The older lines keep their meaning whatever follows them.
    EXPECT_TRUE(read.ShowProfessions && !read.ShowNames && read.PlaySounds) << c.What;
  }
}

TEST_F(OptionsFileTest, SaveReplacesALongerFile) {
  // The old file is far longer than the 26 bytes saved over it, so any x left behind would show in
  // the exact comparison.
  WriteFile("YES\r\nYES\r\nYES\r\n" + std::string(5000, 'x'));
  ASSERT_TRUE(SaveOptions(DirText(), AllOff));
  EXPECT_EQ(ReadFile(), "NO\r\nNO\r\nNO\r\nYES\r\n100\r\nNO\r\n");
}

TEST_F(OptionsFileTest, NotAPlainFileIsLeftAlone) {
  // A directory takes the file's name. Saving must fail without removing it, even though it is
  // empty and could be deleted like a file.
  fs::create_directory(Dir / OptionsFileName);
  EXPECT_EQ(LoadOptions(DirText(), AllOn), AllOn);
  EXPECT_FALSE(SaveOptions(DirText(), AllOff));
  EXPECT_TRUE(fs::is_directory(Dir / OptionsFileName));

  // A pipe would block a plain open until someone writes to it.
  fs::remove(Dir / OptionsFileName);
  ASSERT_EQ(mkfifo((Dir / OptionsFileName).c_str(), 0600), 0);
  EXPECT_EQ(LoadOptions(DirText(), AllOn), AllOn);
}

TEST_F(OptionsFileTest, FolderThatCannotHoldTheFile) {
  const fs::path plainFile = Dir / "not-a-folder";
  std::ofstream(plainFile) << "x";
  // The first folder is really a plain file and the second does not exist; saving reports failure
  // for both and does not create the missing one.
  for (const fs::path& folder : {plainFile, Dir / "missing"}) {
    EXPECT_FALSE(SaveOptions(folder.string(), AllOn)) << folder;
    EXPECT_EQ(LoadOptions(folder.string(), AllOff), AllOff) << folder;
  }
}

// Permissions do not hold back root, so these only run for an ordinary user.
TEST_F(OptionsFileTest, NoPermission) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores file permissions";
  WriteFile("NO\r\nNO\r\nNO\r\n");
  fs::permissions(Dir / OptionsFileName, fs::perms::none);
  // A successful read would give AllOff, so getting AllOn back shows that an unreadable file
  // counts as no file, not as an empty one.
  EXPECT_EQ(LoadOptions(DirText(), AllOn), AllOn);
  fs::remove(Dir / OptionsFileName);

  // Without write permission on the folder no new file can be made in it, which is why the old one
  // is removed first.
  fs::permissions(Dir, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(SaveOptions(DirText(), AllOn));
}

}  // namespace
}  // namespace detonia
