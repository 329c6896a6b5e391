/*
 * Turns the text of a match script into a Match: a seed, settings, a map, a tick count and events
 * tied to ticks. Each line is split into words, and the first word picks how the rest is read.
 * Errors are collected with their line numbers so that one pass can report several, but a wrong
 * header ends the reading. Parsed is filled only when there are no errors, with the events in tick
 * order. Nothing is played here, and map files are named but not opened.
 */
#include "net/match.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "game/area_map.h"
#include "game/bot_lineup.h"
#include "game/computer_players.h"
#include "game/game_hooks.h"
#include "game/tick.h"
#include "net/messages.h"
#include "net/trace.h"

namespace detonia {

namespace {

// The error text of the ticks line spells this limit out, so the two have to change together.
constexpr int64_t MaxTicks = 100'000'000;

// Splits a line into words; "quoted text" with \" and \\ is one word; # starts a comment.
bool SplitWords(std::string_view line, std::vector<std::string>& words, std::string& error) {
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
    if (c == '#') break;
    std::string word;
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') { closed = true; break; }
        // A backslash takes the next character as it is, so \n gives a plain n. As the last
        // character of the line it stays in the word, and the text then counts as not closed.
        if (d == '\\' && i < line.size()) d = line[i++];
        word += d;
      }
      if (!closed) { error = "a quoted text is not closed"; return false; }
      // "Al B" is stored as "Al B with only the opening quote, which Unquoted takes off again. An
      // empty "" thus still counts as a word, and a quoted keyword does not match the plain one.
      word.insert(word.begin(), '"');  // marks the word as quoted
    } else {
      // Here a quote inside the word is an ordinary character, while # ends the word even without
      // a space before it: a#b gives a.
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#')
        word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return true;
}

// Reads a whole word as decimal or, after 0x, as hex. from_chars reports values too large for
// Number, and the end check refuses leftovers such as the a in 12a. The value may already be
// written by then (12 in that case), so callers must go by the result. A minus sign works only for
// signed types, a plus sign for none.
template <typename Number>
bool ParseNumber(const std::string& word, Number& value) {
  int base = 10;
  std::string_view digits = word;
  // A bare 0x is too short for this test. It is read as decimal and refused at the x.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  }
  if (digits.empty()) return false;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  return ec == std::errc() && end == digits.data() + digits.size();
}

bool ParseLocalPlayer(const std::string& word, int& player) {
  if (word == "one") player = 1;
  else if (word == "two") player = 2;
  else return false;
  return true;
}

// Reads key=value words from index `first` on: 1 for a settings line, 3 for an event. Each value
// is stored as soon as it is read, so a repeated key keeps the last one, and an error leaves the
// earlier ones changed; callers then drop the result by reporting the error.
bool ParseSettings(const std::vector<std::string>& words, size_t first, ServerOptions& options,
                   std::string& error) {
  for (size_t i = first; i < words.size(); ++i) {
    const std::string& word = words[i];
    const size_t equals = word.find('=');
    if (equals == std::string::npos) { error = "a setting is written key=value, not " + word; return false; }
    const std::string key = word.substr(0, equals);
    int64_t value = 0;
    if (!ParseNumber(word.substr(equals + 1), value)) { error = "the value of " + key + " is not a number"; return false; }
    // Null for kills and for unknown keys, which the branches below tell apart.
    bool* flag = key == "flags"    ? &options.FlagsEnabled
                 : key == "score"  ? &options.ScoreEnabled
                 : key == "random" ? &options.RandomBonuses
                 : key == "reset"  ? &options.ResetBonusesOnDeath
                 : key == "mines"  ? &options.MinesEnabled
                                   : nullptr;
    if (flag) {
      if (value != 0 && value != 1) { error = key + " takes 0 or 1"; return false; }
      *flag = value == 1;
    } else if (key == "kills") {
      // The value was read as 64 bits, so 2147483648 gets this message instead of being cut down
      // by the cast.
      if (value < 1 || value > INT32_MAX) { error = "kills takes 1 to 2147483647"; return false; }
      options.KillsLimit = static_cast<int32_t>(value);
    } else {
      error = "unknown setting " + key;
      return false;
    }
  }
  return true;
}

bool ParseHex(const std::string& text, std::vector<uint8_t>& bytes) {
  if (text.size() % 2 != 0) return false;
  bytes.clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    uint8_t byte = 0;
    const auto [end, ec] = std::from_chars(text.data() + i, text.data() + i + 2, byte, 16);
    // The end check catches a bad second digit: from_chars would read 1g as 1 and report success.
    // With both digits good, 0A1f gives the bytes 10 and 31.
    if (ec != std::errc() || end != text.data() + i + 2) return false;
    bytes.push_back(byte);
  }
  return true;
}

bool IsQuoted(const std::string& word) { return !word.empty() && word[0] == '"'; }
std::string Unquoted(const std::string& word) { return IsQuoted(word) ? word.substr(1) : word; }

// One "at TICK ..." line.
bool ParseEvent(const std::vector<std::string>& words, const std::filesystem::path& baseDir,
                MatchEvent& event, std::string& error) {
  // The size is tested first because words[1] and words[2] may not exist. The caller has already
  // matched words[0] as "at".
  if (words.size() < 3 || !ParseNumber(words[1], event.Tick) || event.Tick < 1) {
    error = "an event is written: at TICK WHAT ..., with TICK 1 or more";
    return false;
  }
  const std::string& what = words[2];
  // Checks the number of words after at, TICK and WHAT, hence the 3: create takes 4 arguments, so
  // 7 words with indexes up to 6. It must pass before words[3] and later are read. Settings does
  // without it, as its list may have any length.
  auto arguments = [&](size_t count, const char* form) {
    if (words.size() == count + 3) return true;
    error = std::string("write: at TICK ") + form;
    return false;
  };
  if (what == "create") {
    event.What = MatchEvent::Kind::Create;
    if (!arguments(4, "create one|two \"NAME\" TEAM CLASS")) return false;
    if (!ParseLocalPlayer(words[3], event.Player)) { error = "create names player one or two"; return false; }
    event.Name = Unquoted(words[4]);
    if (event.Name.empty()) { error = "a player needs a name"; return false; }
    if (!ParseNumber(words[5], event.Team) || !IsTeamNumber(event.Team)) { error = "the team is 1 to 4"; return false; }
    if (!ParseNumber(words[6], event.Class) || (event.Class != ClassBomber && event.Class != ClassEngineer)) {
      error = "the class is 1 (Bomber) or 2 (Engineer)";
      return false;
    }
  } else if (what == "bot") {
    event.What = MatchEvent::Kind::Bot;
    if (!arguments(4, "bot \"NAME\" TEAM CLASS easy|normal|hard")) return false;
    event.Name = Unquoted(words[3]);
    if (event.Name.empty()) { error = "a player needs a name"; return false; }
    if (!ParseNumber(words[4], event.Team) || !IsTeamNumber(event.Team)) { error = "the team is 1 to 4"; return false; }
    if (!ParseNumber(words[5], event.Class) || (event.Class != ClassBomber && event.Class != ClassEngineer)) {
      error = "the class is 1 (Bomber) or 2 (Engineer)";
      return false;
    }
    const auto level = ParseBotLevel(words[6]);
    if (!level) { error = "the level is easy, normal or hard"; return false; }
    event.Level = *level;
  } else if (what == "keys") {
    event.What = MatchEvent::Kind::Keys;
    if (!arguments(2, "keys one|two WORD")) return false;
    if (!ParseLocalPlayer(words[3], event.Player)) { error = "keys names player one or two"; return false; }
    uint32_t keys = 0;
    // A single bit outside InputKeyBits refuses the word. With the bits the error text names,
    // 0x0012 passes as 0x0002 and 0x0010 together, and 0 passes as no keys at all.
    if (!ParseNumber(words[4], keys) || (keys & ~uint32_t{InputKeyBits}) != 0) {
      error = "the keys are an input word made of 0x0002 0x0004 0x0008 0x0010 0x0020 0x0040";
      return false;
    }
    event.Keys = static_cast<uint16_t>(keys);
  } else if (what == "destroy") {
    event.What = MatchEvent::Kind::Destroy;
    if (!arguments(1, "destroy one|two")) return false;
    if (!ParseLocalPlayer(words[3], event.Player)) { error = "destroy names player one or two"; return false; }
  } else if (what == "loadmap") {
    event.What = MatchEvent::Kind::LoadMap;
    if (!arguments(1, "loadmap PATH")) return false;
    // A relative path counts from baseDir; an absolute one replaces it, as the / operator of
    // filesystem paths does.
    event.MapPath = (baseDir / Unquoted(words[3])).string();
  } else if (what == "settings") {
    event.What = MatchEvent::Kind::Settings;
    if (!ParseSettings(words, 3, event.Options, error)) return false;
  } else {
    error = "unknown event " + what;
    return false;
  }
  return true;
}

}  // namespace

MatchParse ParseMatch(std::string_view text, const std::filesystem::path& baseDir) {
  MatchParse result;
  Match match;
  bool sawHeader = false;
  bool sawTicks = false;
  int lineNumber = 0;
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line)) {
    ++lineNumber;
    std::vector<std::string> words;
    std::string error;
    auto fail = [&](const std::string& what) {
      result.Errors.push_back(std::to_string(lineNumber) + ": " + what);
    };
    if (!SplitWords(line, words, error)) { fail(error); continue; }
    // Blank and comment lines are skipped before the header test, so they may stand above the
    // header.
    if (words.empty()) continue;
    const std::string& key = words[0];
    if (!sawHeader) {
      if (key != "detonia-match" || words.size() != 2 || words[1] != "1") {
        fail("a match file begins with: detonia-match 1");
        // Without the right header the remaining lines would only add misleading errors, so
        // reading stops.
        break;
      }
      sawHeader = true;
      continue;
    }
    if (key == "seed") {
      uint64_t seed = 0;
      if (words.size() != 2 || !ParseNumber(words[1], seed)) fail("write: seed NUMBER");
      else match.Seed = seed;
    } else if (key == "settings") {
      if (!ParseSettings(words, 1, match.Settings, error)) fail(error);
    } else if (key == "map") {
      if (words.size() != 2) fail("write: map PATH");
      else match.MapPath = (baseDir / Unquoted(words[1])).string();
    } else if (key == "map-hex") {
      // 1675 bytes are 3350 hex digits, all in one word.
      if (words.size() != 2 || !ParseHex(words[1], match.MapBytes) || match.MapBytes.size() != AreaMapSize)
        fail("write: map-hex and the 1675 bytes of a map in hex");
    } else if (key == "ticks") {
      if (words.size() != 2 || !ParseNumber(words[1], match.Ticks) || match.Ticks < 0 || match.Ticks > MaxTicks)
        fail("write: ticks N, with N from 0 to 100000000");
      else sawTicks = true;
    } else if (key == "at") {
      MatchEvent event;
      event.Line = lineNumber;
      if (!ParseEvent(words, baseDir, event, error)) fail(error);
      else match.Events.push_back(std::move(event));
    } else {
      fail("unknown line " + key);
    }
  }
  // Covers text with no header line at all, such as an empty file. A wrong header has already been
  // reported, hence the test for no errors.
  if (!sawHeader && result.Errors.empty()) result.Errors.push_back("1: a match file begins with: detonia-match 1");
  if (sawHeader && !sawTicks) result.Errors.push_back(std::to_string(lineNumber) + ": the match needs a ticks line");
  if (!match.MapPath.empty() && !match.MapBytes.empty())
    result.Errors.push_back("the match has both map and map-hex");
  // Checked after the loop because the ticks line may follow the events. With ticks 100 an event
  // at 100 is accepted and one at 101 refused. Without a valid ticks line there is nothing to
  // compare with, and the missing line is reported on its own.
  for (const MatchEvent& event : match.Events)
    if (sawTicks && event.Tick > match.Ticks)
      result.Errors.push_back(std::to_string(event.Line) + ": tick " + std::to_string(event.Tick) +
                              " comes after the last tick " + std::to_string(match.Ticks));
  if (!result.Errors.empty()) return result;
  // Stable, so events of the same tick keep their order in the file: ticks 5, 2, 5 become 2, then
  // the first 5, then the second.
  std::stable_sort(match.Events.begin(), match.Events.end(),
                   [](const MatchEvent& a, const MatchEvent& b) { return a.Tick < b.Tick; });
  result.Parsed = std::move(match);
  return result;
}

// Map paths in the match count from the file's own directory. For a bare file name the parent path
// is empty, so they count from the working directory. An empty file is not an opening error;
// ParseMatch reports its missing header.
MatchParse ReadMatchFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    MatchParse result;
    result.Errors.push_back(file.string() + ": cannot be opened");
    return result;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseMatch(text.str(), file.parent_path());
}

}  // namespace detonia
