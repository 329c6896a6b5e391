/*
 * Turns an area map into a line-based text and back, and checks a finished map for problems. When
 * reading, one TextParser takes the text line by line: a line goes to the open grid while that
 * grid still lacks rows, and is read as a keyword line otherwise. Header values wait in members
 * until the first grid starts, because the rows need the size; rows then go straight into the
 * area, and cell lines are laid over them at the very end. Errors are collected rather than
 * thrown, and an area is handed out only when there are none. Writing uses the same character
 * tables as reading and falls back on legend and cell lines for what the tables cannot express.
 * The map check works on the binary record and its file size, not on the text.
 */
#include "game/map_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <tuple>
#include <utility>

#include "game/area_map.h"
#include "game/text_words.h"

namespace detonia {
namespace {

// Indexed by layer number minus one. The parser matches these words and the dump writes them, so
// changing one makes existing texts unreadable.
constexpr std::string_view LayerKeys[LayerCount] = {"ground", "blocks", "spare", "bonus"};
constexpr std::string_view TeamKeys[TeamCount] = {"red", "blue", "yellow", "green"};
constexpr std::string_view TeamTitles[TeamCount] = {"Red", "Blue", "Yellow", "Green"};

// A text with this many errors is most likely not a map text at all.
constexpr size_t MaxErrors = 40;

struct DefaultChar {
  char Char;
  uint8_t Code;
};

// Built-in characters, at most one per code, so that common maps need no legend and the dump
// of a code has one obvious spelling.
constexpr DefaultChar GroundDefaults[] = {{'.', 0},  {'1', 1},  {'2', 2},  {'3', 3}, {'4', 4},
                                          {'5', 5},  {'6', 6},  {'7', 7},  {'8', 8}, {'9', 9},
                                          {'r', 10}, {'b', 11}, {'y', 12}, {'g', 13}};
// Block codes are sparse, so a code that is not listed here, such as 4, needs a legend line in the
// text.
constexpr DefaultChar BlockDefaults[] = {{'.', 0},   {'+', 2},   {'o', 3},   {'#', 101},
                                         {'=', 102}, {'H', 105}, {'h', 106}, {'M', 200}};
constexpr DefaultChar DigitDefaults[] = {{'.', 0}, {'1', 1}, {'2', 2}, {'3', 3}, {'4', 4},
                                         {'5', 5}, {'6', 6}, {'7', 7}, {'8', 8}, {'9', 9}};

// Reader and dump both take their characters from here. That is why a dumped built-in character
// needs no legend line, and why changing a table changes what existing texts mean.
std::span<const DefaultChar> DefaultsOf(int layer) {
  switch (layer) {
    case GroundLayer:
      return GroundDefaults;
    case BlockLayer:
      return BlockDefaults;
    default:
      return DigitDefaults;
  }
}

// Space separates words and ';' starts a comment, so neither can stand for a cell.
bool IsCellChar(char c) {
  // Plain char may be signed, so a byte such as 0xE9 could compare as negative. The upper limit of
  // 0x7E also keeps accepted characters within the tables of 128 entries that they index.
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x21 && u <= 0x7E && c != ';';
}

// The order in which the dump hands out characters to codes without a built-in one.
const std::string& CharPreference() {
  static const std::string order = [] {
    // Letters and digits come first because they read best in a grid; the loop then appends the
    // remaining cell characters in ASCII order, and the find keeps any from appearing twice. The
    // result holds 93 characters: the 94 from 0x21 to 0x7E without ';'.
    std::string s = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int c = 0; c < 128; ++c)
      if (IsCellChar(static_cast<char>(c)) && s.find(static_cast<char>(c)) == std::string::npos)
        s += static_cast<char>(c);
    return s;
  }();
  return order;
}

// Character to code for one layer's grid; -1 where the character means nothing.
using CharCodes = std::array<int, 128>;

CharCodes DefaultCharCodes(int layer) {
  CharCodes codes;
  // 0 is a real cell code, so -1 has to mark the characters that have no meaning.
  codes.fill(-1);
  for (const DefaultChar& d : DefaultsOf(layer)) codes[static_cast<unsigned char>(d.Char)] = d.Code;
  return codes;
}

// Always two digits, so 10 gives "0a". The \x escape of a name relies on that, since its reader
// takes exactly two.
std::string HexByte(unsigned value) {
  static constexpr char Digits[] = "0123456789abcdef";
  return std::string{Digits[(value >> 4) & 15], Digits[value & 15]};
}

// A character as an error message shows it; bytes that do not print appear as numbers.
std::string ShowChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 0x20 && u <= 0x7E) return std::string("'") + c + "'";
  return "byte 0x" + HexByte(u);
}

std::string At(int column, int row) {
  return "column " + std::to_string(column) + ", row " + std::to_string(row);
}

std::string Count(size_t n, const std::string& thing) {
  return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

// The word must end where the line ends or at a blank: "namelength 70" does not start with the
// word "name", because an 'l' follows it.
bool StartsWithWord(std::string_view line, std::string_view word) {
  return line.substr(0, word.size()) == word &&
         (line.size() == word.size() || IsBlank(line[word.size()]));
}

// The line without its comment and surrounding blanks. In a name line a ';' inside the
// quotes belongs to the name.
std::string_view CleanLine(std::string_view raw) {
  // Run splits at '\n' alone, so a text with CRLF line ends still carries the '\r' here.
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  std::string_view line = Trim(raw);
  size_t cut = std::string_view::npos;
  if (StartsWithWord(line, "name")) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
      // Skips the escaped character, so that \" does not count as the closing quote. In name
      // "a\";b" ; note the first ';' stays in the name and the second starts the comment.
      if (quoted && line[i] == '\\') {
        ++i;
      } else if (line[i] == '"') {
        quoted = !quoted;
      } else if (!quoted && line[i] == ';') {
        cut = i;
        break;
      }
    }
  } else {
    cut = line.find(';');
  }
  // Without a ';' the cut is still npos, and substr then keeps the whole line.
  return Trim(line.substr(0, cut));
}

// The whole word must be a decimal number within low and high. "12x" fails because reading stops
// before the end, a number too large for int fails through ec, and an empty word is refused as
// well.
std::optional<int> ToNumber(std::string_view word, int low, int high) {
  int value = 0;
  const char* end = word.data() + word.size();
  const auto [stop, ec] = std::from_chars(word.data(), end, value);
  if (word.empty() || ec != std::errc() || stop != end || value < low || value > high)
    return std::nullopt;
  return value;
}

// Two hex digits as a number, or -1.
int HexNumber(std::string_view digits) {
  int value = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, ec] = std::from_chars(digits.data(), end, value, 16);
  // The length test refuses a lone digit at the end of a name, and the stop test refuses pairs
  // such as "4g", where only the first character is a hex digit.
  return digits.size() == 2 && ec == std::errc() && stop == end && value >= 0 ? value : -1;
}

// Layers are numbered from 1, which leaves 0 free to mean that the word names no layer; callers
// use the result both as the test and as the number.
int LayerOfKey(std::string_view word) {
  for (int layer = 1; layer <= LayerCount; ++layer)
    if (LayerKeys[layer - 1] == word) return layer;
  return 0;
}

int TeamOfKey(std::string_view word) {
  for (int team = 1; team <= TeamCount; ++team)
    if (TeamKeys[team - 1] == word) return team;
  return 0;
}

bool IsHeaderKey(std::string_view word) {
  return word == "name" || word == "namelength" || word == "namebyte" || word == "size" ||
         word == "base";
}

bool IsKey(std::string_view word) {
  return IsHeaderKey(word) || LayerOfKey(word) != 0 || word == "cell" || word == "legend";
}

// Reads one text and is then used up, since nothing resets its members. The main switch is layer_:
// nonzero while a grid is open, 0 when the next line must be a keyword line. Once stopped_ is set,
// no further error is recorded and no further line is read.
class TextParser {
 public:
  MapTextParse Run(std::string_view text) {
    int number = 0;
    size_t start = 0;
    // The comparison is <= so that an empty text still counts as one empty line and reaches
    // Finish. After the last line, start is one past the size and the loop ends.
    while (start <= text.size() && !stopped_) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      ++number;
      Line(number, CleanLine(text.substr(start, end - start)));
      start = end + 1;
    }
    if (!stopped_) Finish();

    MapTextParse result;
    // Header errors are found when the first grid starts; list them in text order.
    std::stable_sort(errors_.begin(), errors_.end(), [](const auto& a, const auto& b) {
      constexpr int Last = std::numeric_limits<int>::max();
      return (a.Line == 0 ? Last : a.Line) < (b.Line == 0 ? Last : b.Line);
    });
    result.Errors = std::move(errors_);
    result.Ok = result.Errors.empty();
    // With any error the result keeps its default area, so a half-filled one does not get out.
    if (result.Ok) result.Area = area_;
    return result;
  }

 private:
  void Error(int line, std::string message) {
    if (stopped_) return;
    // With MaxErrors at 40, the first 39 errors are stored as they are. The 40th is replaced by
    // the closing note, and from then on stopped_ turns further calls into no-ops.
    if (errors_.size() + 1 >= MaxErrors) {
      errors_.push_back({line, "too many errors; the rest of the text is not read"});
      stopped_ = true;
      return;
    }
    errors_.push_back({line, std::move(message)});
  }

  std::string GridName() const { return "the " + std::string(LayerKeys[layer_ - 1]) + " grid"; }

  // Empty and comment lines leave previous_line_ alone, so "the line before" means the last one
  // with content. It is updated only after the handlers ran, because KeyLine compares it with the
  // last row.
  void Line(int number, std::string_view line) {
    if (line.empty()) return;
    if (layer_ == 0 || !GridLine(number, line)) KeyLine(number, line);
    previous_line_ = number;
  }

  // A line while a grid still lacks rows; false when the line is no row but ends the grid.
  bool GridLine(int number, std::string_view line) {
    const bool blanks = line.find_first_of(" \t") != std::string_view::npos;
    const std::vector<std::string_view> words = Words(line);
    // A keyword can also be a valid row: in an area 6 wide, "legend" alone is six cell characters.
    // A line without blanks and of exactly the right width is therefore taken as a row, and
    // "legend a 4" as a legend.
    if (words[0] == "legend" && (blanks || line.size() != static_cast<size_t>(width_))) {
      if (rows_ > 0)
        Error(number, "legend lines belong above the first row of " + GridName());
      else
        Legend(number, words);
      return true;
    }
    // The same rule for the other keywords: "cell" is a row in an area 4 wide, but ends an
    // unfinished grid in one 15 wide.
    if ((blanks || line.size() != static_cast<size_t>(width_)) && IsKey(words[0])) {
      Error(number, GridName() + " ends after " + Count(rows_, "row") + "; the area is " +
                        std::to_string(height_) + " high");
      // Closing the grid and returning false makes Line pass this same line on to KeyLine. A
      // missing row thus costs one error instead of one for each line that follows.
      layer_ = 0;
      return false;
    }
    Row(number, line, blanks);
    return true;
  }

  void Row(int number, std::string_view line, bool blanks) {
    // The last row sets layer_ to 0 before its cells are stored, so the layer number is kept in a
    // local. A row is counted before it is checked: a faulty one still takes its place, and the
    // rows below it keep their numbers.
    const int layer = layer_;
    const int row = ++rows_;
    last_row_line_ = number;
    if (rows_ == height_) {
      layer_ = 0;
      layer_done_ = layer;
    }
    const std::string where =
        "row " + std::to_string(row) + " of the " + std::string(LayerKeys[layer - 1]) + " grid";
    if (blanks) {
      Error(number, where + " holds a blank; a row is one character per cell");
      return;
    }
    if (line.size() != static_cast<size_t>(width_)) {
      Error(number, where + " has " + std::to_string(line.size()) + " characters; the area is " +
                        std::to_string(width_) + " wide");
      return;
    }
    for (int column = 1; column <= width_; ++column) {
      const char c = line[column - 1];
      // This test must come before the lookup, because codes_ has only 128 entries and a byte
      // above 0x7F would index past its end.
      if (!IsCellChar(c)) {
        Error(number, where + ", column " + std::to_string(column) + ": " + ShowChar(c) +
                          " cannot stand for a cell");
        return;
      }
      const int code = codes_[static_cast<unsigned char>(c)];
      if (code < 0) {
        Error(number, "unknown character " + ShowChar(c) + " in " + where + ", column " +
                          std::to_string(column) + "; a legend line gives it a code");
        return;
      }
      // The rows of a repeated grid are checked like any others but not stored, so the first
      // grid's cells stay.
      if (!discard_) CellRef(area_, layer, column, row) = static_cast<uint8_t>(code);
    }
  }

  void KeyLine(int number, std::string_view line) {
    const std::vector<std::string_view> words = Words(line);
    const std::string_view key = words[0];
    if (const int layer = LayerOfKey(key); layer != 0) {
      if (words.size() != 1)
        Error(number, "'" + std::string(key) + "' stands alone on its line");
      else
        StartGrid(number, layer);
    } else if (IsHeaderKey(key)) {
      if (header_done_) {
        Error(number, "'" + std::string(key) + "' belongs in the header, above the grids");
      } else if (key == "name") {
        // The name gets the raw rest of the line instead of the split words, which keeps the
        // blanks inside the quotes as written.
        Name(number, Trim(line.substr(4)));
      } else if (key == "namelength") {
        NameLength(number, words);
      } else if (key == "namebyte") {
        NameByte(number, words);
      } else if (key == "size") {
        Size(number, words);
      } else {
        Base(number, words);
      }
    } else if (key == "cell") {
      Cell(number, words);
    } else if (key == "legend") {
      // Legend lines inside an open grid are handled by GridLine, so one that arrives here stands
      // outside any grid.
      Error(number, "a legend line belongs right below its layer line, above the rows");
    } else if (words.size() == 1 && layer_done_ != 0 && last_row_line_ == previous_line_) {
      Error(number, "the " + std::string(LayerKeys[layer_done_ - 1]) + " grid already has its " +
                        std::to_string(height_) + " rows: this row is one too many");
    } else {
      Error(number, "unknown line '" + std::string(key) + "': expected name, size, base, a " +
                        "layer (ground, blocks, spare, bonus), legend or cell");
    }
  }

  // Line numbers start at 1, so 0 means not seen yet. The line is marked before its values are
  // checked; a faulty size line therefore does not also bring the message that there is no size
  // line.
  bool Once(int& seenLine, int number, std::string_view what) {
    if (seenLine != 0) {
      Error(number, "a second " + std::string(what) + " line; the first is line " +
                        std::to_string(seenLine));
      return false;
    }
    seenLine = number;
    return true;
  }

  void Name(int number, std::string_view rest) {
    if (!Once(name_line_, number, "name")) return;
    // The size test matters for a lone quote, which is the first and the last character at once
    // and would pass the other two tests.
    if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') {
      Error(number, "the name stands in double quotes, e.g. name \"Arena\"");
      return;
    }
    rest = rest.substr(1, rest.size() - 2);
    std::string name;
    for (size_t i = 0; i < rest.size(); ++i) {
      const char c = rest[i];
      const auto u = static_cast<unsigned char>(c);
      if (c == '"') {
        Error(number, "a '\"' inside the name is written \\\"");
        return;
      }
      if (c == '\\') {
        // A backslash as the last character gets '\0' as its successor and ends in the error
        // below. HexNumber is called only when an 'x' follows, which also guarantees that i + 2 is
        // not past the end, where substr would throw.
        const char next = i + 1 < rest.size() ? rest[i + 1] : '\0';
        if (next == '"' || next == '\\') {
          name += next;
          ++i;
        } else if (const auto byte = next == 'x' ? HexNumber(rest.substr(i + 2, 2)) : -1;
                   byte >= 0) {
          name += static_cast<char>(byte);
          // Together with the loop's own step this passes four characters: \x41 adds the single
          // byte 'A'.
          i += 3;
        } else {
          Error(number, "in the name, '\\' starts \\\", \\\\ or \\x and two hex digits");
          return;
        }
      } else if (u < 0x20 || u == 0x7F) {
        Error(number, "the name holds " + ShowChar(c) + "; write it as \\x" + HexByte(u));
        return;
      } else {
        name += c;
      }
    }
    // The length counts after the escapes are resolved, so \x41 takes one of the 64 places, not
    // four.
    if (name.size() > static_cast<size_t>(AreaNameCapacity)) {
      Error(number, "the name has " + std::to_string(name.size()) + " characters, at most " +
                        std::to_string(AreaNameCapacity));
      return;
    }
    name_ = name;
  }

  void NameLength(int number, const std::vector<std::string_view>& words) {
    if (!Once(name_length_line_, number, "namelength")) return;
    const auto length =
        words.size() == 2 ? ToNumber(words[1], AreaNameCapacity + 1, 255) : std::nullopt;
    if (!length) {
      Error(number, "namelength is one number from 65 to 255 (a shorter length is the name's)");
      return;
    }
    name_length_ = *length;
  }

  void NameByte(int number, const std::vector<std::string_view>& words) {
    const auto position =
        words.size() == 3 ? ToNumber(words[1], 1, AreaNameCapacity) : std::nullopt;
    const auto value = words.size() == 3 ? ToNumber(words[2], 0, 255) : std::nullopt;
    if (!position || !value) {
      Error(number, "namebyte is a position from 1 to 64 and a value from 0 to 255");
      return;
    }
    // emplace keeps the first entry for a position. The line number is stored with the value
    // because FinishHeader checks the position against the name only later, and must still name
    // this line.
    if (!name_bytes_.emplace(*position, std::pair{number, *value}).second)
      Error(number, "a second namebyte for position " + std::to_string(*position));
  }

  void Size(int number, const std::vector<std::string_view>& words) {
    if (!Once(size_line_, number, "size")) return;
    if (words.size() != 3) {
      Error(number, "size is the width and the height, e.g. size 15 11");
      return;
    }
    const auto width = ToNumber(words[1], 1, MaxAreaSize);
    const auto height = ToNumber(words[2], 1, MaxAreaSize);
    // Both numbers are checked before returning, so one faulty line can report its width and its
    // height together.
    if (!width)
      Error(number, "the width is " + std::string(words[1]) + ", not a number from 1 to 20");
    if (!height)
      Error(number, "the height is " + std::string(words[2]) + ", not a number from 1 to 20");
    if (!width || !height) return;
    width_ = *width;
    height_ = *height;
    size_ok_ = true;
  }

  void Base(int number, const std::vector<std::string_view>& words) {
    const int team = words.size() >= 2 ? TeamOfKey(words[1]) : 0;
    if (words.size() != 4 || team == 0) {
      Error(number,
            "base is a team (red, blue, yellow, green), a column and a row, "
            "e.g. base red 2 2");
      return;
    }
    // Whether the base lies inside the area cannot be checked here, because the size line may come
    // later; FinishHeader does it. Here the numbers only have to fit a byte.
    if (!Once(base_line_[team - 1], number, "base " + std::string(words[1]))) return;
    const auto x = ToNumber(words[2], 0, 255);
    const auto y = ToNumber(words[3], 0, 255);
    if (!x || !y) {
      Error(number, "the column and the row of a base are numbers from 0 to 255");
      // Forgets the faulty line, so a later base line for this team is not called a second one.
      base_line_[team - 1] = 0;
      return;
    }
    base_x_[team - 1] = *x;
    base_y_[team - 1] = *y;
  }

  void Legend(int number, const std::vector<std::string_view>& words) {
    if (words.size() != 3 || words[1].size() != 1 || !IsCellChar(words[1][0])) {
      Error(number, "legend is one character (printable, not ';') and its code, e.g. legend % 4");
      return;
    }
    const auto code = ToNumber(words[2], 0, 255);
    if (!code) {
      Error(number, "the code of a legend is a number from 0 to 255");
      return;
    }
    const auto c = static_cast<unsigned char>(words[1][0]);
    // Only legend lines count as a repeat. Giving a built-in character a new code is allowed and
    // holds for this grid alone, because StartGrid restores the defaults.
    if (legend_set_[c]) {
      Error(number, "a second legend for " + ShowChar(words[1][0]) + " in " + GridName());
      return;
    }
    legend_set_[c] = true;
    codes_[c] = *code;
  }

  void Cell(int number, const std::vector<std::string_view>& words) {
    const int layer = words.size() == 5 ? LayerOfKey(words[1]) : 0;
    // The limit is MaxAreaSize and not the area's own size, because the record also stores cells
    // outside the area, and the dump writes those as cell lines.
    const auto x = words.size() == 5 ? ToNumber(words[2], 1, MaxAreaSize) : std::nullopt;
    const auto y = words.size() == 5 ? ToNumber(words[3], 1, MaxAreaSize) : std::nullopt;
    const auto value = words.size() == 5 ? ToNumber(words[4], 0, 255) : std::nullopt;
    if (layer == 0 || !x || !y || !value) {
      Error(number,
            "cell is a layer (ground, blocks, spare, bonus), a column and a row from 1 "
            "to 20 and a code from 0 to 255");
      return;
    }
    // Only collected here. Finish writes the cells after the grids, so a cell line wins over a
    // grid row wherever it stands in the text.
    if (!cells_.emplace(std::tuple{layer, *x, *y}, std::pair{number, *value}).second)
      Error(number, "a second cell line for " + std::string(words[1]) + " " + At(*x, *y));
  }

  void StartGrid(int number, int layer) {
    if (!header_done_) FinishHeader(number);
    // Without a valid size FinishHeader stops the parser, since no row could be measured; no grid
    // may be opened then.
    if (stopped_) return;
    layer_ = layer;
    layer_line_ = number;
    rows_ = 0;
    discard_ = grid_line_[layer - 1] != 0;
    if (discard_)
      Error(number, "a second " + std::string(LayerKeys[layer - 1]) +
                        " grid; the first is at line " + std::to_string(grid_line_[layer - 1]));
    else
      grid_line_[layer - 1] = number;
    codes_ = DefaultCharCodes(layer);
    legend_set_.fill(false);
  }

  // The header ends at the first grid, whose rows need the size.
  void FinishHeader(int number) {
    header_done_ = true;
    if (name_line_ == 0) Error(number, "no name line above the grids, e.g. name \"Arena\"");
    if (size_line_ == 0) Error(number, "no size line above the grids, e.g. size 15 11");
    if (!size_ok_) {
      // Further reading would only produce errors that follow from the missing size; those found
      // so far are still returned.
      stopped_ = true;
      return;
    }
    // The name goes in first, because the length byte and the check of the namebyte positions
    // below build on it. For the name "Arena", position 5 lies within the name and is refused,
    // while position 6 goes to Chars[5].
    area_.Name.Assign(name_);
    if (name_length_line_ != 0) {
      if (name_.size() == static_cast<size_t>(AreaNameCapacity))
        area_.Name.Length = static_cast<uint8_t>(name_length_);
      else
        Error(name_length_line_, "namelength is for a name of 64 characters only");
    }
    for (const auto& [position, entry] : name_bytes_) {
      if (position <= static_cast<int>(area_.Name.View().size()))
        Error(entry.first, "namebyte " + std::to_string(position) + " lies within the name");
      else
        area_.Name.Chars[position - 1] = static_cast<char>(entry.second);
    }
    area_.Width = static_cast<uint8_t>(width_);
    area_.Height = static_cast<uint8_t>(height_);
    for (int team = 1; team <= TeamCount; ++team) {
      const int x = base_line_[team - 1] != 0 ? base_x_[team - 1] : AbsentTeam;
      const int y = base_line_[team - 1] != 0 ? base_y_[team - 1] : AbsentTeam;
      area_.BaseX[team - 1] = static_cast<uint8_t>(x);
      area_.BaseY[team - 1] = static_cast<uint8_t>(y);
      if (x != AbsentTeam && !IsInsideArea(area_, x, y))
        Error(base_line_[team - 1], "the base of " + std::string(TeamTitles[team - 1]) + " at " +
                                        At(x, y) + " lies outside the " + std::to_string(width_) +
                                        " by " + std::to_string(height_) + " area");
    }
  }

  void Finish() {
    if (layer_ != 0)
      Error(layer_line_, GridName() + " has only " + Count(rows_, "row") + "; the area is " +
                             std::to_string(height_) + " high");
    // A text without any grid has not closed its header yet. The 0 gives the errors about missing
    // lines no line number.
    if (!header_done_) FinishHeader(0);
    if (stopped_) return;
    // Only ground and blocks are required. The dump leaves out spare and bonus when they are
    // empty, so their absence is no error.
    for (int layer : {GroundLayer, BlockLayer})
      if (grid_line_[layer - 1] == 0) Error(0, "no " + std::string(LayerKeys[layer - 1]) + " grid");
    // Last step on purpose: it replaces the placeholder characters that the dump puts in a grid
    // for codes without a character of their own.
    for (const auto& [where, entry] : cells_) {
      const auto [layer, x, y] = where;
      CellRef(area_, layer, x, y) = static_cast<uint8_t>(entry.second);
    }
  }

  AreaMap area_;
  std::vector<MapTextError> errors_;
  bool stopped_ = false;

  // The header.
  bool header_done_ = false;
  // The ..._line_ members hold the number of the line that gave the value, or 0 while there is
  // none.
  int name_line_ = 0;
  std::string name_;
  int name_length_line_ = 0;
  int name_length_ = 0;
  std::map<int, std::pair<int, int>> name_bytes_;  // position: line, value
  int size_line_ = 0;
  bool size_ok_ = false;
  int width_ = 0;
  int height_ = 0;
  std::array<int, TeamCount> base_line_{};
  std::array<int, TeamCount> base_x_{};
  std::array<int, TeamCount> base_y_{};

  // The grid being read.
  int layer_ = 0;
  int layer_line_ = 0;
  // Rows read so far in the open grid, faulty ones included.
  int rows_ = 0;
  bool discard_ = false;
  CharCodes codes_{};
  std::array<bool, 128> legend_set_{};
  // Line of the first grid of each layer, 0 while there is none; it reveals both repeated and
  // missing grids.
  std::array<int, LayerCount> grid_line_{};
  int layer_done_ = 0;  // the grid whose last row was read last
  int last_row_line_ = 0;
  int previous_line_ = 0;  // the last line that was not blank

  std::map<std::tuple<int, int, int>, std::pair<int, int>> cells_;  // line, value
};

// The characters of one layer's grid in a dump.
struct LayerChars {
  std::array<char, 256> CharOf{};            // 0: the code has no character; its cells get Fill
  std::vector<std::pair<int, char>> Legend;  // code, character
  char Fill = '.';
};

// Gives characters to the codes that occur in the visible part of the layer: built-in ones first,
// then spare ones through legend entries. The width and height must already be limited to the
// stored cells.
LayerChars ChooseChars(const AreaMap& area, int layer, int width, int height) {
  std::array<int, 256> count{};
  for (int x = 1; x <= width; ++x)
    for (int y = 1; y <= height; ++y) ++count[CellValue(area, layer, x, y)];

  LayerChars chars;
  std::array<bool, 128> builtIn{};
  std::array<bool, 128> taken{};
  for (const DefaultChar& d : DefaultsOf(layer)) {
    builtIn[static_cast<unsigned char>(d.Char)] = true;
    // A built-in character is used only when its code occurs; otherwise it stays spare and may be
    // lent to another code through a legend.
    if (count[d.Code] > 0) {
      chars.CharOf[d.Code] = d.Char;
      taken[static_cast<unsigned char>(d.Char)] = true;
    }
  }
  // Characters without a built-in meaning go first, so that a legend seldom redefines a
  // familiar one; when more codes than characters are in use, the rarest get none.
  std::string pool;
  for (char c : CharPreference())
    if (!builtIn[static_cast<unsigned char>(c)]) pool += c;
  for (char c : CharPreference())
    if (builtIn[static_cast<unsigned char>(c)] && !taken[static_cast<unsigned char>(c)]) pool += c;
  std::vector<int> rest;
  for (int code = 0; code < 256; ++code)
    if (count[code] > 0 && chars.CharOf[code] == 0) rest.push_back(code);
  // Most frequent codes first, and equal counts stay in code order, so the same area always gives
  // the same dump.
  std::stable_sort(rest.begin(), rest.end(), [&](int a, int b) { return count[a] > count[b]; });
  // The pool can run out: 400 cells may hold up to 256 different codes, but there are only 93
  // characters. Codes left over keep CharOf at 0 and are written as cell lines.
  for (size_t i = 0; i < rest.size() && i < pool.size(); ++i) {
    chars.CharOf[rest[i]] = pool[i];
    chars.Legend.emplace_back(rest[i], pool[i]);
  }
  std::sort(chars.Legend.begin(), chars.Legend.end());

  // CharOf is set only for codes that occur, so this finds the most frequent code with a
  // character, the lowest one on a tie. Its character stands in for cells whose code has none.
  int common = -1;
  for (int code = 0; code < 256; ++code)
    if (chars.CharOf[code] != 0 && (common < 0 || count[code] > count[common])) common = code;
  if (common >= 0) chars.Fill = chars.CharOf[common];
  return chars;
}

// Counterpart of the parser's Name: a quote or backslash gets a backslash, and a byte that does
// not print becomes \x and two digits, such as \x0a for 10. A ';' needs no escape, as it does not
// start a comment inside the quotes.
std::string QuoteName(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\')
      out += std::string("\\") + c;
    else if (u >= 0x20 && u <= 0x7E)
      out += c;
    else
      out += "\\x" + HexByte(u);
  }
  return out + "\"";
}

bool LayerIsEmpty(const AreaMap& area, int layer, int width, int height) {
  for (int x = 1; x <= width; ++x)
    for (int y = 1; y <= height; ++y)
      if (CellValue(area, layer, x, y) != 0) return false;
  return true;
}

std::string CellList(const std::vector<MapCell>& cells) {
  constexpr size_t Shown = 6;
  std::string out;
  for (size_t i = 0; i < cells.size() && i < Shown; ++i)
    out += (i > 0 ? "; " : "") + At(cells[i].Column, cells[i].Row);
  if (cells.size() > Shown) out += "; ...";
  return out;
}

}  // namespace

MapTextParse ParseMapText(std::string_view text) { return TextParser().Run(text); }

std::string FormatMapText(const AreaMap& area) {
  // A bad header is written as it is (and refused when read back); the grids stay within
  // the stored cells.
  const int width = std::min<int>(area.Width, MaxAreaSize);
  const int height = std::min<int>(area.Height, MaxAreaSize);

  std::string out = "; Detonia area map: detonia-map compile turns this text into a .dtm file\n";
  out += "name " + QuoteName(area.Name.View()) + "\n";
  // A length byte above 64 cannot follow from the name itself, so it gets a line of its own.
  if (area.Name.Length > AreaNameCapacity)
    out += "namelength " + std::to_string(area.Name.Length) + "\n";
  // Bytes behind the end of the name are not part of it but are stored in the record, so nonzero
  // ones are written out. Positions count from 1; with a length of 64 or more the loop does not
  // run.
  for (int i = area.Name.Length; i < AreaNameCapacity; ++i)
    if (area.Name.Chars[i] != 0)
      out += "namebyte " + std::to_string(i + 1) + " " +
             std::to_string(static_cast<unsigned char>(area.Name.Chars[i])) + "\n";
  out += "size " + std::to_string(area.Width) + " " + std::to_string(area.Height) + "\n";
  for (int team = 1; team <= TeamCount; ++team) {
    const int x = area.BaseX[team - 1];
    const int y = area.BaseY[team - 1];
    // Skipped only when both coordinates mark the team as absent; a base with just one such
    // coordinate is written as it stands.
    if (x == AbsentTeam && y == AbsentTeam) continue;
    out += "base " + std::string(TeamKeys[team - 1]) + " " + std::to_string(x) + " " +
           std::to_string(y) + "\n";
  }

  std::string cellLines;
  for (int layer = 1; layer <= LayerCount; ++layer) {
    const bool shown =
        layer == GroundLayer || layer == BlockLayer || !LayerIsEmpty(area, layer, width, height);
    const LayerChars chars = shown ? ChooseChars(area, layer, width, height) : LayerChars{};
    if (shown) {
      out += "\n" + std::string(LayerKeys[layer - 1]) + "\n";
      for (const auto& [code, c] : chars.Legend)
        out += std::string("legend ") + c + " " + std::to_string(code) + "\n";
      for (int y = 1; y <= height; ++y) {
        for (int x = 1; x <= width; ++x) {
          const char c = chars.CharOf[CellValue(area, layer, x, y)];
          out += c != 0 ? c : chars.Fill;
        }
        out += "\n";
      }
    }
    // Goes over all stored cells, not just the area, because cells beyond its edges may hold
    // values too.
    for (int x = 1; x <= MaxAreaSize; ++x) {
      for (int y = 1; y <= MaxAreaSize; ++y) {
        const uint8_t value = CellValue(area, layer, x, y);
        const bool inGrid = shown && x <= width && y <= height;
        // Inside a shown grid only cells without a character need a line; elsewhere any nonzero
        // value does. In an area 15 wide, a ground code 3 in column 16 of row 1 becomes "cell
        // ground 16 1 3".
        if (inGrid ? chars.CharOf[value] == 0 : value != 0)
          cellLines += "cell " + std::string(LayerKeys[layer - 1]) + " " + std::to_string(x) + " " +
                       std::to_string(y) + " " + std::to_string(value) + "\n";
      }
    }
  }
  if (!cellLines.empty()) out += "\n; stored cells that the grids do not show\n" + cellLines;
  return out;
}

// Collects problems instead of stopping at the first one, except after a short file or a bad
// header: the later checks take their positions from the header and the cells.
std::vector<MapProblem> CheckMap(const AreaMap& area, size_t fileSize) {
  std::vector<MapProblem> problems;
  const std::string record = std::to_string(AreaMapSize);
  if (fileSize < AreaMapSize) {
    problems.push_back({"the file holds " + Count(fileSize, "byte") + ", a map needs " + record +
                            ": it cannot be loaded",
                        {}});
    return problems;
  }
  if (fileSize > AreaMapSize)
    problems.push_back({"the file holds " + Count(fileSize, "byte") + ", a map " + record +
                            ": " + std::to_string(fileSize - AreaMapSize) + " too many, the game does not load it",
                        {}});
  if (area.Name.Length > AreaNameCapacity)
    problems.push_back({"the name length byte is " + std::to_string(area.Name.Length) +
                            ", more than 64: the name reads as its 64 characters",
                        {}});
  // CheckAreaHeader answers with an empty string when it has no objection.
  if (std::string header = CheckAreaHeader(area); !header.empty()) {
    problems.push_back({std::move(header), {}});
    return problems;
  }

  std::vector<int> teams;
  for (int team = 1; team <= TeamCount; ++team)
    if (TeamInArea(area, team)) teams.push_back(team);
  if (teams.size() < 2)
    problems.push_back({teams.empty() ? std::string("no team has a base: a game needs two teams")
                                      : "only " + std::string(TeamTitles[teams[0] - 1]) +
                                            " has a base: a game needs two teams",
                        {}});

  for (int team : teams) {
    const int x = area.BaseX[team - 1];
    const int y = area.BaseY[team - 1];
    const std::string base = "the base of " + std::string(TeamTitles[team - 1]) + " at " + At(x, y);
    const uint8_t code = CellValue(area, BlockLayer, x, y);
    if (!IsPassableBlock(code))
      problems.push_back({base + " stands on block code " + std::to_string(code) +
                              ", not on walkable floor (0 or 200 to 255)",
                          {{x, y}}});
    bool wayOut = false;
    // Only the four straight neighbours count, not the diagonals. The inside test comes first, so
    // that a base at the edge does not read a cell outside the area.
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
      if (IsInsideArea(area, x + dx, y + dy) &&
          IsPassableBlock(CellValue(area, BlockLayer, x + dx, y + dy)))
        wayOut = true;
    if (!wayOut) problems.push_back({base + " has no walkable neighbour: no way out", {{x, y}}});
  }
  for (size_t i = 0; i < teams.size(); ++i)
    for (size_t j = i + 1; j < teams.size(); ++j) {
      // Starting j behind i compares each pair once. Three teams on one cell give three problems,
      // one for each pair.
      const int a = teams[i] - 1;
      const int b = teams[j] - 1;
      if (area.BaseX[a] == area.BaseX[b] && area.BaseY[a] == area.BaseY[b])
        problems.push_back({std::string(TeamTitles[a]) + " and " + std::string(TeamTitles[b]) +
                                " share the base at " + At(area.BaseX[a], area.BaseY[a]),
                            {{area.BaseX[a], area.BaseY[a]}}});
    }

  std::vector<MapCell> open;
  std::vector<MapCell> bombs;
  for (int y = 1; y <= area.Height; ++y)
    for (int x = 1; x <= area.Width; ++x) {
      const uint8_t code = CellValue(area, BlockLayer, x, y);
      // The outermost cells of the area as its header gives it, not of the stored 20 by 20 cells.
      const bool border = x == 1 || y == 1 || x == area.Width || y == area.Height;
      // Codes 0, 1 and 200 to 255 leave the border open. A bomb with code 1 on the border
      // therefore lands in both lists, while one with code 107 counts as closed and is listed only
      // as a bomb.
      if (border && (code < 2 || code > 199)) open.push_back({x, y});
      if (code == BlockBombOnFloor || code == BlockBombOnMine) bombs.push_back({x, y});
    }
  // The message names at most six cells, but the problem carries the full list. One problem covers
  // all of them, so an open edge does not flood the result.
  if (!open.empty())
    problems.push_back({"the border of the area is open (not a block, code 2 to 199) at " +
                            Count(open.size(), "cell") + ": " + CellList(open),
                        open});
  if (!bombs.empty())
    problems.push_back({"a bomb (block code 1 or 107), which only a running game has, lies at " +
                            Count(bombs.size(), "cell") + ": " + CellList(bombs),
                        bombs});
  return problems;
}

}  // namespace detonia
