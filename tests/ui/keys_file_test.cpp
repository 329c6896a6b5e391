/*
 * Checks the text form of the key settings and the file that holds it. The first tests work on
 * strings alone: KeysFileText writes a KeysFile, ParseKeysFile reads it back, and what was written
 * has to come back equal. The later ones go through ReadKeysFile and WriteKeysFile in a temporary
 * folder, where a file that cannot be read gives the defaults and a write that fails returns
 * false.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QtCore/qnamespace.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "test_support.h"
#include "ui/input/keys_file.h"
#include "ui/options_file.h"

namespace detonia {

// Stays outside the unnamed namespace so that GoogleTest's lookup by argument type can find it.
// Failed comparisons then name the cell.
void PrintTo(const BindingCell& cell, std::ostream* out) {
  *out << "player " << cell.Player << " action " << static_cast<int>(cell.Action) << " column " << cell.Column;
}

namespace {

namespace fs = std::filesystem;

// The same Qt code with and without the keypad flag makes two different keys.
PhysicalKey Main(int key) { return {key, false}; }
PhysicalKey Keypad(int key) { return {key, true}; }

// The defaults with one action changed.
KeysFile With(int player, KeyAction action, ActionBindings bindings) {
  // A new KeysFile holds the default keys and no options, so a comparison with the result also
  // checks that the other eleven actions kept their defaults.
  KeysFile file;
  file.Keys.At(player, action) = bindings;
  return file;
}

// Without this first line the other lines of a file do not count.
std::string Header() { return std::string(KeysFileHeader) + "\n"; }

TEST(KeysFileText, WrittenByTheGameAndReadBack) {
  // The whole text is compared, so a change to a key name, the order of the columns or the order
  // of the lines fails here.
  const KeysFile defaults;
  EXPECT_EQ(KeysFileText(defaults),
            "detonia-keys 1\n"
            "# PLAYER ACTION [KEY [KEY]] [PAD-BUTTON]; see docs/keys-file.md\n"
            "one up K Up PadUp\n"
            "one down J Down PadDown\n"
            "one left H Left PadLeft\n"
            "one right L Right PadRight\n"
            "one action1 Space PadA\n"
            "one action2 Enter PadB\n"
            "two up Keypad8 S PadUp\n"
            "two down Keypad2 X PadDown\n"
            "two left Keypad4 Z PadLeft\n"
            "two right Keypad6 C PadRight\n"
            "two action1 Keypad7 Q PadA\n"
            "two action2 Keypad9 A PadB\n");

  // Every kind of binding survives a round trip: cleared cells, a lone pad button, keypad
  // keys, keys without a name of their own, options other parts of the program keep.
  KeysFile own;
  own.Keys.At(1, KeyAction::ActionOne) = {{Main(Qt::Key_B), PhysicalKey{}}, PadButton::None};
  // Nothing in the line marks the empty key places; the name PadY alone tells the reader that this
  // is the pad button.
  own.Keys.At(1, KeyAction::Up) = {{PhysicalKey{}, PhysicalKey{}}, PadButton::Y};
  // The second key has no name in the format, so it is written as its Qt code in hexadecimal, #dc.
  own.Keys.At(2, KeyAction::Left) = {{Keypad(Qt::Key_Plus), Main(Qt::Key_Udiaeresis)}, PadButton::LeftTrigger};
  own.Keys.At(2, KeyAction::ActionTwo) = {{Main(Qt::Key_F12), Keypad(Qt::Key_Period)}, PadButton::RightShoulder};
  own.Options = {{"zoom", "2"}, {"window.title", "two words"}};
  const std::string text = KeysFileText(own);
  EXPECT_NE(text.find("one action1 B\n"), std::string::npos) << text;
  EXPECT_NE(text.find("one up PadY\n"), std::string::npos) << text;
  EXPECT_NE(text.find("two left KeypadPlus #dc PadLeftTrigger\n"), std::string::npos) << text;
  EXPECT_NE(text.find("option window.title two words\n"), std::string::npos) << text;
  EXPECT_EQ(ParseKeysFile(text), own);
}

TEST(KeysFileText, EachLineSetsOneActionAndDamageStaysInItsLine) {
  const ActionBindings none{};
  struct Case {
    const char* What;
    std::string Text;
    KeysFile Expected;
  };
  const Case cases[] = {
      {"no file contents", "", KeysFile{}},
      {"only the header", Header(), KeysFile{}},
      {"one action changed", Header() + "one action1 B\n",
       With(1, KeyAction::ActionOne, {{Main(Qt::Key_B), {}}, PadButton::None})},
      {"an action with nothing", Header() + "two up\n", With(2, KeyAction::Up, none)},
      {"any order of keys and pad", Header() + "one up PadX K\n",
       With(1, KeyAction::Up, {{Main(Qt::Key_K), {}}, PadButton::X})},
      {"case and spacing do not matter in keys", Header() + "  one\tdown   j  keypad2 pada \n",
       With(1, KeyAction::Down, {{Main(Qt::Key_J), Keypad(Qt::Key_2)}, PadButton::A})},
      {"CR LF and CR line ends", "detonia-keys 1\r\ntwo action2 M\rone up U\r\n",
       [] {
         // Both actions change only if the lone CR between their lines ends a line just as CR LF
         // does.
         KeysFile f = With(2, KeyAction::ActionTwo, {{Main(Qt::Key_M), {}}, PadButton::None});
         f.Keys.At(1, KeyAction::Up) = {{Main(Qt::Key_U), {}}, PadButton::None};
         return f;
       }()},
      {"the last line of an action wins", Header() + "one up U\none up I\n",
       With(1, KeyAction::Up, {{Main(Qt::Key_I), {}}, PadButton::None})},
      // Damaged lines: the action keeps its defaults, the rest of the file counts.
      {"an unknown key", Header() + "one up K Blah\none down D\n",
       With(1, KeyAction::Down, {{Main(Qt::Key_D), {}}, PadButton::None})},
      {"three keys", Header() + "one up A B C\none down D\n",
       With(1, KeyAction::Down, {{Main(Qt::Key_D), {}}, PadButton::None})},
      {"two pad buttons", Header() + "one up PadA PadB\none down D\n",
       With(1, KeyAction::Down, {{Main(Qt::Key_D), {}}, PadButton::None})},
      {"a key the game keeps", Header() + "one up Tab\none down #1000000\ntwo up #1000001\n", KeysFile{}},
      {"a code Qt never sends", Header() + "one up #2000000\none down #0\none left #zz\n", KeysFile{}},
      {"a damaged line after a good one of the same action", Header() + "one up U\none up ???\n", KeysFile{}},
      // Skipped: not a line of ours; the actions keep their defaults.
      {"comments, blank lines, unknown words", Header() + "# one up U\n\nthree up U\none jump U\nkeys\n",
       KeysFile{}},
      {"player and action words are lower case", Header() + "One up U\none UP U\n", KeysFile{}},
      // Not a keys file at all: everything is the defaults.
      {"no header", "one up U\n", KeysFile{}},
      {"another version", "detonia-keys 2\none up U\n", KeysFile{}},
      {"bomber.cfg's contents", "YES\r\nNO\r\nYES\r\n", KeysFile{}},
      {"binary noise", std::string("\0\xff\x01one up U\n", 10), KeysFile{}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseKeysFile(c.Text), c.Expected) << c.What;
}

TEST(KeysFileText, OptionsAreKeptWhateverTheyAre) {
  const KeysFile file = ParseKeysFile(Header() +
                                      "option zoom 2\n"
                                      "option note  a  b \n"
                                      "option empty\n"
                                      "option zoom 3\n"            // the last wins
                                      "option bad/name 1\n"        // skipped
                                      "option\n"                   // skipped
                                      "option ctl a\x01" "b\n"     // skipped
                                      "one up U\n");
  // Spaces around a value are dropped and those inside it stay, so the note becomes "a  b". An
  // option without a value is kept with an empty one.
  const std::map<std::string, std::string> expected{{"zoom", "3"}, {"note", "a  b"}, {"empty", ""}};
  EXPECT_EQ(file.Options, expected);
  EXPECT_EQ(file.Keys.At(1, KeyAction::Up), (ActionBindings{{Main(Qt::Key_U), {}}, PadButton::None}));
  EXPECT_EQ(ParseKeysFile(KeysFileText(file)), file);

  // What cannot be read back is not written.
  KeysFile odd;
  // An empty name, a name with a space, a value with a line break and a value with a leading space
  // would all come back changed or not at all, so one option of the five is left.
  odd.Options = {{"", "x"}, {"new line", "x"}, {"v", "a\nb"}, {"pad", " x"}, {"ok", "fine"}};
  EXPECT_EQ(ParseKeysFile(KeysFileText(odd)).Options, (std::map<std::string, std::string>{{"ok", "fine"}}));
}

// Conflicts are kept as they are: both actions are driven, the dialog marks them.
TEST(KeysFileText, AConflictIsReadAsWritten) {
  const KeysFile file = ParseKeysFile(Header() + "one action1 S PadA\ntwo up S Keypad8\none up PadA\n");
  EXPECT_EQ(file.Keys.At(1, KeyAction::ActionOne).Keys[0], Main(Qt::Key_S));
  EXPECT_EQ(file.Keys.At(2, KeyAction::Up).Keys[0], Main(Qt::Key_S));
  // The cells come player by player in row order, with one entry for each side of a conflict.
  // Player two's first action has PadA as well, by default, but on the other pad, so it is not
  // listed.
  const std::vector<BindingCell> expected{{1, KeyAction::Up, PadColumn},
                                          {1, KeyAction::ActionOne, 0},
                                          {1, KeyAction::ActionOne, PadColumn},
                                          {2, KeyAction::Up, 0}};
  EXPECT_EQ(ConflictingCells(file.Keys), expected);
}

class KeysFileOnDisk : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::string Dir() const { return dir.Path().string(); }
  // The stream is a temporary and closes at the end of the statement, so the bytes are in the file
  // before anything reads it. Binary mode keeps CR and LF as given.
  void Write(const std::string& bytes) { std::ofstream(dir / KeysFileName, std::ios::binary) << bytes; }
  std::string Read(const char* name = KeysFileName) const {
    std::ifstream file(dir / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }
};

TEST_F(KeysFileOnDisk, MissingOrUnreadableMeansTheDefaults) {
  EXPECT_EQ(ReadKeysFile(Dir()), KeysFile{});
  EXPECT_EQ(ReadKeysFile((dir / "missing").string()), KeysFile{});
  // A folder under the file's name can be neither read as settings nor overwritten by them.
  fs::create_directory(dir / KeysFileName);
  EXPECT_EQ(ReadKeysFile(Dir()), KeysFile{});
  EXPECT_FALSE(WriteKeysFile(Dir(), KeysFile{}));
  fs::remove(dir / KeysFileName);
  // Opening a FIFO for reading waits for a writer, and there is none. A reader that opened it
  // plainly would hang here instead of failing.
  ASSERT_EQ(mkfifo((dir / KeysFileName).c_str(), 0600), 0);  // would block a plain open
  EXPECT_EQ(ReadKeysFile(Dir()), KeysFile{});
}

TEST_F(KeysFileOnDisk, WritingKeepsBomberCfgAndTheOptions) {
  std::ofstream(dir / OptionsFileName, std::ios::binary) << "YES\r\nNO\r\nYES\r\n";
  // The last line is a comment of 100000 characters. The option in front of it has to be read in
  // spite of the size of the file.
  Write(Header() + "option zoom 2\none up U\n" + std::string(100000, '#'));
  KeysFile file = ReadKeysFile(Dir());
  EXPECT_EQ(file.Options.at("zoom"), "2");
  file.Keys.At(2, KeyAction::ActionOne) = {{Main(Qt::Key_B), {}}, PadButton::Y};
  ASSERT_TRUE(WriteKeysFile(Dir(), file));
  EXPECT_EQ(ReadKeysFile(Dir()), file);
  EXPECT_NE(Read().find("option zoom 2\n"), std::string::npos);
  EXPECT_EQ(Read(OptionsFileName), "YES\r\nNO\r\nYES\r\n");
  // No file of this name may be left over once the write has succeeded.
  EXPECT_FALSE(fs::exists(dir / "keys.cfg.new"));
  EXPECT_FALSE(WriteKeysFile((dir / "missing").string(), file));
}

TEST_F(KeysFileOnDisk, AFolderThatCannotBeWrittenKeepsTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores file permissions";
  Write(Header() + "one up U\n");
  // Read and execute allow the folder to be entered and its files opened, but nothing can be
  // created, renamed or removed in it.
  fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(WriteKeysFile(Dir(), KeysFile{}));
  // Without write permission on the folder its contents could not be deleted afterwards.
  fs::permissions(dir.Path(), fs::perms::owner_all);
  EXPECT_EQ(Read(), Header() + "one up U\n");
}

}  // namespace
}  // namespace detonia
