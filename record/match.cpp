/*
 * Reads the text of a match or a recording into a Match, and writes events back as lines of the
 * same form. ReadMatchFile and ParseMatch cut their input into lines and hand them to
 * MatchParser::Add, which sends them through Body, for the checksum, to Statement, where helpers
 * such as SplitWords and ParseEvent take them apart. Finish is called once, after the last line:
 * it settles the checksum, checks the lines against each other and puts the events in run order.
 * Parsed is set only when no error was found. ReadMatchFile alone also checks the map files named.
 */
#include "record/match.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <sstream>

#include "game/area_map.h"
#include "game/bot_lineup.h"
#include "game/computer_players.h"
#include "game/game_hooks.h"
#include "game/map_file.h"
#include "game/plain_file.h"
#include "game/round_state.h"
#include "game/tick.h"
#include "net/messages.h"
#include "net/sha256.h"
#include "record/trace.h"

namespace detonia {

namespace {

constexpr int64_t MaxTicks = 100'000'000;

// Splits a line into words; "quoted text" with \" and \\ is one word; # starts a comment.
bool SplitWords(std::string_view line, std::vector<std::string>& words, std::string& error) {
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
    // A # inside an unquoted word also ends it, so a#b gives the word a and a comment; inside
    // quotes it is an ordinary character.
    if (c == '#') break;
    std::string word;
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') { closed = true; break; }
        if (d == '\\' && i < line.size()) {
          // An escape other than \x with two hex digits gives the character itself, so \" is a
          // quote and \x4g is just x4g.
          d = line[i++];
          // \xHH is the byte HH, so that any name fits on its line.
          uint8_t byte = 0;
          if (d == 'x' && i + 2 <= line.size() &&
              std::from_chars(line.data() + i, line.data() + i + 2, byte, 16).ptr == line.data() + i + 2) {
            d = static_cast<char>(byte);
            i += 2;
          }
        }
        word += d;
      }
      if (!closed) { error = "a quoted text is not closed"; return false; }
      // The mark keeps a quoted word from passing for a keyword and lets an empty text through as
      // a one-character word. Unquoted takes off just this one, so a name that itself begins with
      // a quote survives.
      word.insert(word.begin(), '"');  // marks the word as quoted
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#')
        word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return true;
}

template <typename Number>
bool ParseNumber(const std::string& word, Number& value) {
  int base = 10;
  std::string_view digits = word;
  // The length must exceed 2, so a bare 0x is read as decimal and refused at the x.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  }
  if (digits.empty()) return false;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  // The whole word has to be used up: 12ab is refused although from_chars leaves 12 in value, so
  // callers must not use value after false.
  return ec == std::errc() && end == digits.data() + digits.size();
}

bool ParseLocalPlayer(const std::string& word, int& player) {
  if (word == "one") player = 1;
  else if (word == "two") player = 2;
  else return false;
  return true;
}

// Changes only the settings named, so the others keep what options held, and a key given twice
// takes its last value. Settings before a faulty one have already been changed when false comes
// back.
bool ParseSettings(const std::vector<std::string>& words, size_t first, ServerOptions& options,
                   std::string& error) {
  for (size_t i = first; i < words.size(); ++i) {
    const std::string& word = words[i];
    const size_t equals = word.find('=');
    if (equals == std::string::npos) { error = "a setting is written key=value, not " + word; return false; }
    const std::string key = word.substr(0, equals);
    // Read as 64 bits so that a kills of 3000000000 parses and then meets the range message below
    // instead of being called not a number.
    int64_t value = 0;
    if (!ParseNumber(word.substr(equals + 1), value)) { error = "the value of " + key + " is not a number"; return false; }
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
    // from_chars stops after one digit in 4g without an error, so the end is checked too.
    if (ec != std::errc() || end != text.data() + i + 2) return false;
    bytes.push_back(byte);
  }
  return true;
}

// A map file's bytes as a recording keeps them: at most a map's size ("-" for none).
bool ParseMapFileHex(const std::string& text, std::vector<uint8_t>& bytes) {
  // A word from SplitWords is never empty, so a map file with no bytes needs a word of its own;
  // MapBytesWord writes the same dash.
  if (text == "-") {
    bytes.clear();
    return true;
  }
  return ParseHex(text, bytes) && bytes.size() <= AreaMapSize;
}

bool ParseSha256(const std::string& text, std::string& sha) {
  // Upper-case digits are refused because the text is later compared with what DigestHex gives,
  // which is lower-case.
  if (text.size() != 64 || text.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
  sha = text;
  return true;
}

bool ParseMachineId(const std::string& word, int32_t& id) { return ParseNumber(word, id) && id >= 1; }

bool IsQuoted(const std::string& word) { return !word.empty() && word[0] == '"'; }
std::string Unquoted(const std::string& word) { return IsQuoted(word) ? word.substr(1) : word; }

// One "at TICK ..." line.
bool ParseEvent(const std::vector<std::string>& words, const std::filesystem::path& baseDir,
                MatchEvent& event, std::string& error) {
  event.After = words[0] == "after";
  // The words are counted before words[1] is read. Tick 0 is taken only with after: it is the
  // moment before tick 1, and such an event runs ahead of those written at 1.
  if (words.size() < 3 || !ParseNumber(words[1], event.Tick) || event.Tick < (event.After ? 0 : 1)) {
    error = event.After ? "an event is written: after TICK WHAT ..., with TICK 0 or more"
                        : "an event is written: at TICK WHAT ..., with TICK 1 or more";
    return false;
  }
  const std::string& what = words[2];
  // count leaves out the first three words: at or after, the tick and the event's name. The fixed
  // indexes in each branch below rest on this check, so count has to change with them.
  auto arguments = [&](size_t count, const char* form) {
    if (words.size() == count + 3) return true;
    error = std::string("write: ") + words[0] + " TICK " + form;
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
    // The keys are checked as 32 bits before they are narrowed: a bit outside InputKeyBits refuses
    // the word instead of being dropped by the cast.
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
    // Five words mean that a checksum was given; without one MapSha256 is not set here, and
    // CheckMapFile skips the comparison when it is empty.
    if (words.size() == 5) {
      if (!ParseSha256(words[4], event.MapSha256)) { error = "a map's checksum is its SHA-256 in 64 hex digits"; return false; }
    } else if (!arguments(1, "loadmap PATH [SHA256]")) {
      return false;
    }
    // A relative path is taken from baseDir, which for ReadMatchFile is the match file's own
    // directory; operator/ keeps an absolute path as it is.
    event.MapPath = (baseDir / Unquoted(words[3])).string();
  } else if (what == "loadmap-hex" || what == "mapfile-hex") {
    // Both carry bytes in place of a path. MapPath is left alone for loadmap-hex, and an empty one
    // is how FormatMatchEvent tells the two ways of loading apart.
    event.What = what == "loadmap-hex" ? MatchEvent::Kind::LoadMap : MatchEvent::Kind::MapFile;
    if (!arguments(1, (what + " HEX").c_str())) return false;
    if (!ParseMapFileHex(words[3], event.MapBytes)) { error = "a map file's bytes are at most 1675 in hex, or -"; return false; }
  } else if (what == "remove-bots") {
    event.What = MatchEvent::Kind::RemoveBots;
    if (!arguments(0, "remove-bots")) return false;
  } else if (what == "session-open" || what == "session-close") {
    event.What = MatchEvent::Kind::Machine;
    if (!arguments(0, what.c_str())) return false;
    event.Machine.What = what == "session-open" ? MachineEvent::Kind::SessionOpens : MachineEvent::Kind::SessionCloses;
  } else if (what == "join" || what == "leave" || what == "request" || what == "input") {
    event.What = MatchEvent::Kind::Machine;
    MachineEvent& machine = event.Machine;
    // count and form are chosen by the same word and have to agree; the indexes below follow from
    // count, up to words[7] for request.
    const size_t count = what == "join" ? 2 : what == "leave" ? 1 : what == "request" ? 5 : 3;
    const char* form = what == "join"      ? "join ID \"NAME\""
                       : what == "leave"   ? "leave ID"
                       : what == "request" ? "request ID one|two \"NAME\" TEAM CLASS"
                                           : "input ID WORD1 WORD2";
    if (!arguments(count, form)) return false;
    if (!ParseMachineId(words[3], machine.Machine)) { error = "a machine's id is 1 to 2147483647"; return false; }
    if (what == "join") {
      machine.What = MachineEvent::Kind::Joins;
      machine.Name = Unquoted(words[4]);
    } else if (what == "leave") {
      machine.What = MachineEvent::Kind::Leaves;
    } else if (what == "request") {
      machine.What = MachineEvent::Kind::Requests;
      MsgJoinRequest& request = machine.Request;
      // Parsed as int and checked first, so a team of 257 is refused and cannot turn into 1 in the
      // cast to a byte.
      int player = 0, team = 0, playerClass = 0;
      if (!ParseLocalPlayer(words[4], player)) { error = "request names player one or two"; return false; }
      if (!ParseNumber(words[6], team) || !IsTeamNumber(team)) { error = "the team is 1 to 4"; return false; }
      if (!ParseNumber(words[7], playerClass) || (playerClass != ClassBomber && playerClass != ClassEngineer)) {
        error = "the class is 1 (Bomber) or 2 (Engineer)";
        return false;
      }
      request.PlayerNumber = static_cast<uint8_t>(player);
      request.Name.Assign(Unquoted(words[5]));
      request.Team = static_cast<uint8_t>(team);
      request.Class = static_cast<uint8_t>(playerClass);
    } else {
      machine.What = MachineEvent::Kind::Input;
      if (!ParseNumber(words[4], machine.Input.WordOne) || !ParseNumber(words[5], machine.Input.WordTwo)) {
        error = "an input word is 0 to 0xffff";
        return false;
      }
    }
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

namespace {

constexpr char MatchHeader[] = "detonia-match";
constexpr char ReplayHeader[] = "detonia-replay";

// The trailing space belongs to the mark: it makes up the four characters that Add compares and
// Finish cuts off before the checksum.
constexpr char EndWord[] = "end ";
constexpr size_t MaxErrors = 100;

bool OnlyCarriageReturns(std::string_view line) { return line.find_first_not_of('\r') == std::string_view::npos; }

std::string_view WithoutCarriageReturns(std::string_view line) {
  while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// The order events run in: those at T just before tick T, those after T right after it.
int64_t RunOrder(const MatchEvent& event) { return event.After ? 2 * event.Tick : 2 * event.Tick - 1; }

}  // namespace

namespace {

// Reads a match line by line, so that a file need never be held whole. A recording's last line,
// "end SHA256", carries the checksum of everything before it: a file cut short has none, a
// damaged one another. Lines of a recording are read as they come; its end line decides at the
// end whether what they gave counts.
class MatchParser {
 public:
  explicit MatchParser(std::filesystem::path baseDir) : baseDir_(std::move(baseDir)) {}

  // One line without its '\n'; false once what follows cannot change the outcome.
  bool Add(std::string_view line) {
    ++lineNumber_;
    if (stopped_) return false;
    if (line.size() > MaxMatchLineBytes) {
      Stop(lineNumber_, "a line is longer than a match's lines may be (" + std::to_string(MaxMatchLineBytes) + " bytes)");
      return false;
    }
    if (!OnlyCarriageReturns(line)) lastContent_ = lineNumber_;
    // replay_ turns true while the header line is read, so the header itself has already gone
    // through Body and counts in the checksum.
    if (replay_) {
      // The end line is only the end when nothing but line ends follows it.
      if (!held_.empty() && OnlyCarriageReturns(line)) {
        held_.emplace_back(line);
        return true;
      }
      // Something follows the held line, so it was not the end after all. It and the blank lines
      // after it go through Body before this line does, or the checksum would be taken over the
      // lines in another order.
      ReleaseHeld();
      if (line.substr(0, 4) == EndWord) {
        // Held back from the hash, as the checksum cannot cover the line that carries it. If the
        // lines are end X and then seed 7, end X waits here until seed 7 arrives, and is then
        // hashed and read as a statement.
        held_.emplace_back(line);
        heldFirst_ = lineNumber_;
        return true;
      }
    }
    Body(line, lineNumber_);
    return !stopped_;
  }

  MatchParse Finish() {
    // A stopped parser has not hashed the whole file, so comparing checksums would prove nothing;
    // the error that stopped it stands.
    if (replay_ && !stopped_) {
      std::string problem;
      // The held line begins with the four characters of EndWord, the last of them a space, so
      // trimming carriage returns cannot make it shorter than substr(4) needs.
      if (held_.empty()) problem = "the replay is cut short: its last line is not its end line";
      else if (WithoutCarriageReturns(held_.front()).substr(4) != DigestHex(bodyHash_.Result()))
        problem = "the replay is damaged: its checksum does not match what it holds";
      if (!problem.empty()) {
        // Replaces whatever errors the lines gave, since what a cut or damaged recording says does
        // not count.
        result_.Errors = {std::to_string(lastContent_) + ": " + problem};
        return std::move(result_);
      }
    }
    if (!sawHeader_ && result_.Errors.empty())
      result_.Errors.push_back("1: a match file begins with: detonia-match 1 (a recording: detonia-replay 1)");
    // The checks below compare lines with each other and need their values to have been read well,
    // so they wait until no single line has failed.
    if (!result_.Errors.empty()) return std::move(result_);
    if (!sawTicks_) Fail(lineNumber_, "the match needs a ticks line");
    if (!match_.MapPath.empty() && !match_.MapBytes.empty())
      result_.Errors.push_back("the match has both map and map-hex");
    if (!match_.StartState.empty() && !match_.MapPath.empty())
      result_.Errors.push_back("a match from a round's state names its map with map-hex");
    if (sawTicks_ && match_.StartTick > match_.Ticks)
      result_.Errors.push_back("the round state's tick " + std::to_string(match_.StartTick) +
                               " comes after the last tick " + std::to_string(match_.Ticks));
    for (const MatchEvent& event : match_.Events) {
      // The round state counts as taken right after its tick. With a state at tick 10 the bound is
      // 20: an event at 10 has order 19 and is refused, while one after 10 has order 20 and is
      // kept.
      if (sawTicks_ && event.Tick > match_.Ticks)
        Fail(event.Line, "tick " + std::to_string(event.Tick) + " comes after the last tick " + std::to_string(match_.Ticks));
      else if (RunOrder(event) < 2 * match_.StartTick)
        Fail(event.Line, "tick " + std::to_string(event.Tick) + " comes before the round state's tick " +
                             std::to_string(match_.StartTick));
      if (result_.Errors.size() >= MaxErrors) break;
    }
    if (!result_.Errors.empty()) return std::move(result_);
    // A recording is written in run order; sorting it anyway would take a second copy's memory.
    const auto earlier = [](const MatchEvent& a, const MatchEvent& b) { return RunOrder(a) < RunOrder(b); };
    // RunOrder gives after 0, at 1, after 1 and at 2 the values 0, 1, 2 and 3. Events of equal
    // order keep their order in the file, which is why the sort must be stable.
    if (!std::is_sorted(match_.Events.begin(), match_.Events.end(), earlier))
      std::stable_sort(match_.Events.begin(), match_.Events.end(), earlier);
    // match_ and result_ are moved out, so the parser is spent afterwards.
    result_.Parsed = std::move(match_);
    return std::move(result_);
  }

 private:
  void Fail(int line, const std::string& what) {
    // At most MaxErrors errors are kept here; the next one is dropped and stops the reading.
    if (result_.Errors.size() < MaxErrors) result_.Errors.push_back(std::to_string(line) + ": " + what);
    else stopped_ = true;  // enough to show; the rest is not read
  }
  // Reading ends here: the error is the outcome, whatever a recording's end line says.
  void Stop(int line, const std::string& what) {
    Fail(line, what);
    stopped_ = true;
  }

  void ReleaseHeld() {
    // The held lines are consecutive, so counting on from heldFirst_ gives each its own line
    // number, not that of the line that released them.
    for (size_t i = 0; i < held_.size(); ++i) Body(held_[i], heldFirst_ + static_cast<int>(i));
    held_.clear();
  }

  // A line of the body: counted in a recording's checksum and read as a statement.
  void Body(std::string_view line, int number) {
    // Plain matches are hashed too, because the header line passes here before Statement knows
    // which kind of file it is.
    bodyHash_.Add(BytesOf(line));
    // The '\n' that Add's callers cut off is put back. A '\r' is still part of the line and so
    // counts in the checksum.
    bodyHash_.Add(BytesOf("\n"));
    Statement(line, number);
  }

  void Statement(std::string_view line, int number) {
    std::vector<std::string> words;
    std::string error;
    auto fail = [&](const std::string& what) { Fail(number, what); };
    if (!SplitWords(line, words, error)) return fail(error);
    if (words.empty()) return;
    const std::string& key = words[0];
    if (!sawHeader_) {
      // A wrong header stops the reading at once; otherwise some other kind of file would be read
      // on, line after line, for no use.
      if ((key != MatchHeader && key != ReplayHeader) || words.size() != 2 || words[1] != "1")
        return Stop(number, "a match file begins with: detonia-match 1 (a recording: detonia-replay 1)");
      sawHeader_ = true;
      result_.Recognised = true;
      replay_ = key == ReplayHeader;
      return;
    }
    if (key == "seed") {
      uint64_t seed = 0;
      if (words.size() != 2 || !ParseNumber(words[1], seed)) fail("write: seed NUMBER");
      else match_.Seed = seed;
    } else if (key == "settings") {
      if (!ParseSettings(words, 1, match_.Settings, error)) fail(error);
    } else if (key == "map") {
      // Kept for CheckMapFile, which ReadMatchFile runs only after the whole text has been parsed.
      match_.MapLine = number;
      if (words.size() == 3 && !ParseSha256(words[2], match_.MapSha256))
        fail("a map's checksum is its SHA-256 in 64 hex digits");
      else if (words.size() != 2 && words.size() != 3) fail("write: map PATH [SHA256]");
      else match_.MapPath = (baseDir_ / Unquoted(words[1])).string();
    } else if (key == "map-hex") {
      // The match's own map has to be complete, exactly AreaMapSize bytes, whereas loadmap-hex and
      // mapfile-hex take shorter ones.
      if (words.size() != 2 || !ParseHex(words[1], match_.MapBytes) || match_.MapBytes.size() != AreaMapSize)
        fail("write: map-hex and the 1675 bytes of a map in hex");
    } else if (key == "round-state") {
      // Once the tick and the hex are well formed, the state is loaded into a scratch GameState,
      // so that one that will not load is an error on this very line. LoadRoundState gives an
      // empty text when it succeeds.
      if (words.size() != 3 || !ParseNumber(words[1], match_.StartTick) || match_.StartTick < 0 ||
          match_.StartTick > MaxTicks || !ParseHex(words[2], match_.StartState) || match_.StartState.empty())
        fail("write: round-state TICK HEX");
      else if (GameState scratch; !(error = LoadRoundState(match_.StartState, scratch)).empty())
        fail(error);
    } else if (key == "ticks") {
      if (words.size() != 2 || !ParseNumber(words[1], match_.Ticks) || match_.Ticks < 0 || match_.Ticks > MaxTicks)
        fail("write: ticks N, with N from 0 to 100000000");
      else sawTicks_ = true;
    } else if (key == "at" || key == "after") {
      // Stopping here keeps Events from growing beyond MaxMatchEvents, however many event lines
      // follow.
      if (match_.Events.size() >= MaxMatchEvents)
        return Stop(number, "a match holds at most " + std::to_string(MaxMatchEvents) + " events");
      MatchEvent event;
      event.Line = number;
      // An event that fails is dropped with its half-filled fields; only its error stays.
      if (!ParseEvent(words, baseDir_, event, error)) fail(error);
      else match_.Events.push_back(std::move(event));
    } else {
      fail("unknown line " + key);
    }
  }

  std::filesystem::path baseDir_;
  MatchParse result_;
  Match match_;
  int lineNumber_ = 0;
  int lastContent_ = 0;  // the last line with more than line ends
  bool sawHeader_ = false;
  bool sawTicks_ = false;
  bool replay_ = false;
  bool stopped_ = false;
  Sha256Stream bodyHash_;
  std::vector<std::string> held_;  // a recording's possible end line and the line ends after it
  int heldFirst_ = 0;
};

// "" when the map file named at `line` may be read: a regular file of at most a map's size,
// holding what the checksum says. Without a checksum a missing or unreadable file is left to
// the load, which reports it as the game would.
std::string CheckMapFile(int line, const std::string& path, const std::string& sha) {
  // An empty path means that no map is named by file, so there is nothing to read.
  if (path.empty()) return {};
  const MapFileRead map = ReadMapFile(path);
  const std::string where = std::to_string(line) + ": ";
  if (map.NotAMapFile) return where + map.Error;
  if (sha.empty()) return {};
  if (!map.Error.empty()) return where + "the map " + path + " cannot be read (" + map.Error + ")";
  if (DigestHex(Sha256(map.Bytes)) != sha)
    return where + "the map " + path + " is not the map this match was made for (its checksum differs)";
  return {};
}

std::string MatchFileRefusal(const std::string& name, const PlainFile& file) {
  switch (file.Refused()) {
    case PlainFile::Refusal::None: return {};
    case PlainFile::Refusal::Unreadable: return name + ": cannot be opened (" + file.Reason() + ")";
    case PlainFile::Refusal::NotPlain: return name + " is not a recorded match (" + file.Reason() + ")";
    case PlainFile::Refusal::TooLarge:
      return name + " is larger than a recorded match may be (" + std::to_string(MaxMatchBytes >> 20) + " MiB)";
  }
  return {};
}

}  // namespace

MatchParse ParseMatch(std::string_view text, const std::filesystem::path& baseDir) {
  MatchParser parser(baseDir);
  // Lines as std::getline gives them: a last line without its '\n' counts, nothing after it.
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // Add's false only saves reading; Finish still has to run for the outcome. On a last line
    // without '\n' find gives npos, and substr then takes all that is left.
    if (!parser.Add(text.substr(0, end))) break;
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return parser.Finish();
}

MatchParse ReadMatchFile(const std::filesystem::path& file) {
  MatchParse result;
  PlainFile in(file.string(), MaxMatchBytes);
  MatchParser parser(file.parent_path());
  std::vector<uint8_t> buffer(1 << 16);
  std::string line;
  bool reading = true;
  while (reading) {
    const size_t got = in.Read(buffer);
    if (got == 0) break;
    std::string_view chunk(reinterpret_cast<const char*>(buffer.data()), got);
    for (size_t end; reading && (end = chunk.find('\n')) != std::string_view::npos; chunk.remove_prefix(end + 1)) {
      line.append(chunk.substr(0, end));
      reading = parser.Add(line);
      line.clear();
    }
    // A piece without its '\n' waits for the next buffer: if one read ends in "see" and the next
    // begins with "d 7" and a line end, Add gets "seed 7".
    if (reading) line.append(chunk);
  }
  // Asked before Finish, so that a file PlainFile refuses is reported as that and not as an empty
  // or short match.
  if (const std::string refusal = MatchFileRefusal(file.string(), in); !refusal.empty()) {
    result.Errors.push_back(refusal);
    return result;
  }
  if (reading && !line.empty()) parser.Add(line);
  result = parser.Finish();
  if (!result.Parsed) return result;
  std::vector<std::string> problems;
  if (std::string problem = CheckMapFile(result.Parsed->MapLine, result.Parsed->MapPath, result.Parsed->MapSha256);
      !problem.empty())
    problems.push_back(problem);
  // Events that carry their map as bytes have an empty path and pass. The size check ends the
  // reading of map files once MaxErrors problems are found.
  for (const MatchEvent& event : result.Parsed->Events)
    if (event.What == MatchEvent::Kind::LoadMap && problems.size() < MaxErrors)
      if (std::string problem = CheckMapFile(event.Line, event.MapPath, event.MapSha256); !problem.empty())
        problems.push_back(problem);
  if (!problems.empty()) {
    // A map problem withdraws a match that parsed well, so that the caller never gets both a match
    // and errors.
    result.Parsed.reset();
    result.Errors = std::move(problems);
  }
  return result;
}

std::string HexText(std::span<const uint8_t> bytes) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const uint8_t byte : bytes) {
    hex += Digits[byte >> 4];
    hex += Digits[byte & 15];
  }
  return hex;
}

std::string QuotedName(std::string_view name) {
  std::string quoted = "\"";
  for (const char c : name) {
    // char may be signed, and a byte of 0x80 or more would then be negative and count as below
    // 0x20.
    const auto byte = static_cast<uint8_t>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < 0x20 || byte == 0x7f) {
      // A line end in a name would cut the event's line in two, so control bytes are written as \x
      // and two digits: a newline becomes \x0a, which SplitWords turns back.
      quoted += "\\x" + HexText({&byte, 1});
    } else {
      quoted += c;
    }
  }
  return quoted + '"';
}

namespace {

const char* LocalPlayerWord(int player) { return player == 1 ? "one" : "two"; }

std::string SettingsWords(const ServerOptions& options) {
  // All six keys are written, so a recorded line leaves no setting to a default. kills is raised
  // to at least 1 because ParseSettings refuses less.
  return "flags=" + std::to_string(options.FlagsEnabled) + " score=" + std::to_string(options.ScoreEnabled) +
         " random=" + std::to_string(options.RandomBonuses) + " reset=" + std::to_string(options.ResetBonusesOnDeath) +
         " mines=" + std::to_string(options.MinesEnabled) +
         " kills=" + std::to_string(std::max<int32_t>(options.KillsLimit, 1));
}

std::string MapBytesWord(const std::vector<uint8_t>& bytes) { return bytes.empty() ? "-" : HexText(bytes); }

std::string MachineWords(const MachineEvent& machine) {
  const std::string id = std::to_string(machine.Machine);
  switch (machine.What) {
    case MachineEvent::Kind::SessionOpens: return "session-open";
    case MachineEvent::Kind::SessionCloses: return "session-close";
    case MachineEvent::Kind::Joins: return "join " + id + " " + QuotedName(machine.Name);
    case MachineEvent::Kind::Leaves: return "leave " + id;
    case MachineEvent::Kind::Input:
      return "input " + id + " " + std::to_string(machine.Input.WordOne) + " " + std::to_string(machine.Input.WordTwo);
    case MachineEvent::Kind::Requests:
      return "request " + id + " " + LocalPlayerWord(machine.Request.PlayerNumber) + " " +
             QuotedName(machine.Request.Name.View()) + " " + std::to_string(machine.Request.Team) + " " +
             std::to_string(machine.Request.Class);
  }
  return {};
}

}  // namespace

// The lines have the forms ParseEvent reads, so a change to the words or their order here needs
// the same change there.
std::string FormatMatchEvent(const MatchEvent& event) {
  std::string line = (event.After ? "after " : "at ") + std::to_string(event.Tick) + " ";
  const char* who = LocalPlayerWord(event.Player);
  switch (event.What) {
    case MatchEvent::Kind::Create:
      return line + "create " + who + " " + QuotedName(event.Name) + " " + std::to_string(event.Team) + " " +
             std::to_string(event.Class);
    case MatchEvent::Kind::Keys: return line + "keys " + who + " " + std::to_string(event.Keys);
    case MatchEvent::Kind::Destroy: return line + "destroy " + who;
    case MatchEvent::Kind::LoadMap:
      if (event.MapPath.empty()) return line + "loadmap-hex " + MapBytesWord(event.MapBytes);
      return line + "loadmap " + QuotedName(event.MapPath) + (event.MapSha256.empty() ? "" : " " + event.MapSha256);
    case MatchEvent::Kind::MapFile: return line + "mapfile-hex " + MapBytesWord(event.MapBytes);
    case MatchEvent::Kind::Settings: return line + "settings " + SettingsWords(event.Options);
    case MatchEvent::Kind::Bot:
      return line + "bot " + QuotedName(event.Name) + " " + std::to_string(event.Team) + " " +
             std::to_string(event.Class) + " " + BotLevelName(event.Level);
    case MatchEvent::Kind::RemoveBots: return line + "remove-bots";
    case MatchEvent::Kind::Machine: return line + MachineWords(event.Machine);
  }
  return line;
}

}  // namespace detonia
