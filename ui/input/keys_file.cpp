/*
 * Reads, parses, formats and replaces the file with the player's keys and the options. Parsing
 * starts from the defaults and overwrites one action or option per accepted line; KeysFileText
 * writes the same format back from the KeysFile alone, so comments and unknown lines do not
 * survive a rewrite. UpdateKeysFile chains reading, the caller's change and writing.
 */
#include "ui/input/keys_file.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

#include "game/text_words.h"

namespace detonia {
namespace {

// A real file is a few hundred bytes; the cap keeps a huge or endless one from filling memory.
constexpr std::streamsize ReadCap = 64 * 1024;
constexpr size_t MaxOptionName = 64;
constexpr size_t MaxOptionValue = 256;

// The position carries the meaning for both reading and writing: index + 1 is the player's number,
// and the action words follow the order of KeyAction.
constexpr const char* PlayerWords[AssignedPlayers] = {"one", "two"};
constexpr const char* ActionWords[KeyActionCount] = {"up", "down", "left", "right", "action1", "action2"};

// Lines end at CR LF, LF alone or CR alone.
std::vector<std::string_view> Lines(std::string_view text) {
  // The lines are views into the text, which must outlive them.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find_first_of("\r\n");
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    // In "a\r\nb" the end is 1 and three characters go. A lone CR at the very end compares unequal
    // to the pair, so only that one character is removed.
    text.remove_prefix(text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1);
  }
  return lines;
}

// Gives -1 for an unknown word. Case matters here, unlike in the key and pad tokens.
template <size_t N>
int IndexOf(const char* const (&words)[N], std::string_view word) {
  for (size_t i = 0; i < N; ++i)
    if (word == words[i]) return static_cast<int>(i);
  return -1;
}

// The keys and pad button of one action line; nothing when any of them is damaged.
std::optional<ActionBindings> ParseBindings(const std::vector<std::string_view>& tokens) {
  // A line without tokens is valid and leaves the action with no key and no button. Keys fill the
  // columns in the order they appear, and the pad button may stand anywhere among them.
  ActionBindings bindings;
  int keys = 0;
  for (std::string_view token : tokens) {
    if (const auto pad = PadFromToken(token)) {
      if (bindings.Pad != PadButton::None) return std::nullopt;
      bindings.Pad = *pad;
    } else if (const auto key = KeyFromToken(token)) {
      if (keys == KeysPerAction) return std::nullopt;
      bindings.Keys[keys++] = *key;
    } else {
      return std::nullopt;
    }
  }
  return bindings;
}

}  // namespace

bool ValidOptionName(std::string_view name) {
  if (name.empty() || name.size() > MaxOptionName) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

bool ValidOptionValue(std::string_view value) {
  // The reader trims values, so one with outer spaces would come back changed and is refused here.
  if (value.size() > MaxOptionValue || Trim(value) != value) return false;
  for (char c : value)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

KeysFile ParseKeysFile(std::string_view text) {
  KeysFile file;
  const std::vector<std::string_view> lines = Lines(text);
  if (lines.empty() || Trim(lines[0]) != KeysFileHeader) return file;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = Trim(lines[i]);
    std::vector<std::string_view> words = Words(line);
    if (words.empty() || words[0].front() == '#') continue;
    if (words[0] == "option") {
      if (words.size() < 2 || !ValidOptionName(words[1])) continue;
      // The value is cut out of the line instead of joined from words, so runs of spaces inside it
      // survive. In "option name a  b" the name ends at offset 11, and the trimmed rest is "a  b".
      // This needs the words to be views into the same line.
      const std::string_view value = Trim(line.substr(words[1].data() + words[1].size() - line.data()));
      if (ValidOptionValue(value)) file.Options[std::string(words[1])] = std::string(value);
      continue;
    }
    // An unknown player word gives -1 + 1 = 0, which the check below skips.
    const int player = IndexOf(PlayerWords, words[0]) + 1;
    const int action = words.size() >= 2 ? IndexOf(ActionWords, words[1]) : -1;
    if (player == 0 || action < 0) continue;
    const auto bindings = ParseBindings({words.begin() + 2, words.end()});
    ActionBindings& target = file.Keys.Actions[player - 1][action];
    // A damaged line sets the defaults explicitly, so it also undoes an earlier good line for the
    // same action.
    target = bindings ? *bindings : DefaultBindings(player, static_cast<KeyAction>(action));
  }
  return file;
}

std::string KeysFileText(const KeysFile& file) {
  std::string text = std::string(KeysFileHeader) + "\n";
  text += "# PLAYER ACTION [KEY [KEY]] [PAD-BUTTON]; see docs/keys-file.md\n";
  for (int player = 1; player <= AssignedPlayers; ++player) {
    for (int action = 0; action < KeyActionCount; ++action) {
      const ActionBindings& bindings = file.Keys.Actions[player - 1][action];
      text += std::string(PlayerWords[player - 1]) + " " + ActionWords[action];
      for (const PhysicalKey& key : bindings.Keys)
        if (!key.Empty()) text += " " + KeyToken(key);
      if (bindings.Pad != PadButton::None) text += " " + PadToken(bindings.Pad);
      text += "\n";
    }
  }
  for (const auto& [name, value] : file.Options)
    if (ValidOptionName(name) && ValidOptionValue(value)) text += "option " + name + " " + value + "\n";
  return text;
}

KeysFile ReadKeysFile(const std::string& directory) {
  const std::filesystem::path path = std::filesystem::path(directory) / KeysFileName;
  std::error_code error;
  // Anything but a plain file (a folder, a pipe, a device) is not ours; a pipe would block.
  if (!std::filesystem::is_regular_file(path, error)) return {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string text(static_cast<size_t>(ReadCap), '\0');
  in.read(text.data(), ReadCap);
  // Reaching the end before the cap sets the fail bit on every normal file, so only bad() counts
  // as an error and gcount() tells the real length.
  if (in.bad()) return {};
  text.resize(static_cast<size_t>(in.gcount()));
  return ParseKeysFile(text);
}

bool WriteKeysFile(const std::string& directory, const KeysFile& file) {
  const std::filesystem::path path = std::filesystem::path(directory) / KeysFileName;
  // The temporary file lies in the same folder, so the rename need not cross file systems.
  std::filesystem::path temporary = path;
  temporary += ".new";
  const std::string text = KeysFileText(file);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the last data, so a full disk shows up in fail() before the old file is
    // replaced.
    out.close();
    if (out.fail()) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (!error) return true;
  std::filesystem::remove(temporary, error);
  return false;
}

bool UpdateKeysFile(const std::string& directory, const std::function<void(KeysFile&)>& change) {
  KeysFile file = ReadKeysFile(directory);
  change(file);
  return WriteKeysFile(directory, file);
}

}  // namespace detonia
