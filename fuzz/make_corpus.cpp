// Writes the seed corpus of every fuzz target from the real writers and the project's own
// maps and matches: make_corpus SOURCE_DIR OUT_DIR (cmake --build DIR --target fuzz-corpus).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game/area_map.h"
#include "game/computer_players.h"
#include "game/game_state.h"
#include "game/players.h"
#include "game/round.h"
#include "game/round_state.h"
#include "game/tick.h"
#include "record/match_recorder.h"
#include "net/messages.h"
#include "net/session_frames.h"
#include "ui/input/keys_file.h"

namespace fs = std::filesystem;
using namespace detonia;

namespace {

// Seeds are short enough for the match target to play them.
constexpr long long SeedTicks = 400;

// Binary mode keeps CR LF and map bytes as they are on disk. A file that cannot be opened reads as
// an empty string.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes missing folders first, so callers can name any path below the output folder. An existing
// file is replaced, so two seeds with the same path leave just the later one.
void Write(const fs::path& file, const void* data, size_t size) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}
void Write(const fs::path& file, const std::vector<uint8_t>& bytes) { Write(file, bytes.data(), bytes.size()); }
void Write(const fs::path& file, const std::string& text) { Write(file, text.data(), text.size()); }
void Write(const fs::path& file, const Message& message) {
  const MessageBytes bytes = EncodeMessage(message);
  // Size says how much of Data belongs to the message; the rest of the buffer must not reach the
  // seed.
  Write(file, bytes.Data.data(), bytes.Size);
}

// Looks in the folder itself, not below it, and wants the extension with its dot. Directory order
// is unspecified, so the result is sorted to handle files in the same order on each run. A missing
// folder throws.
std::vector<fs::path> FilesEndingIn(const fs::path& folder, const std::string& extension) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == extension) found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  return found;
}

// Lets a ShortString be filled inside an initializer. The capacity cannot be deduced from the
// text, so callers name it.
template <int N>
ShortString<N> Text(std::string_view text) {
  ShortString<N> s;
  s.Assign(text);
  return s;
}

// One message of each type, paired with the file name its seed gets. The order matters to
// ClientRuns, which joins these into one session: the area comes first, and the bomb is placed
// before its stage changes and before it is removed.
std::vector<std::pair<const char*, Message>> SampleMessages(const AreaMap& area) {
  MsgPlayerMoves moves;
  moves.Count = 3;
  // Gives three players in a row 40 pixels apart: player 1 at (0, 80) up to player 3 at (80, 80),
  // with last values 0, 5 and 10.
  for (int k = 0; k < 3; ++k) moves.Entries[k] = {uint8_t(k + 1), uint16_t(40 * k), uint16_t(80), uint8_t(k * 5)};
  const std::vector<std::pair<const char*, Message>> messages = {
      {"area", MsgArea{area}},
      {"player_moves", moves},
      {"set_cell", MsgSetCell{2, 5, 7, 3}},
      {"join_request", MsgJoinRequest{1, Text<NameCapacity>("Alice"), 2, 1}},
      {"player_created", MsgPlayerCreated{3, Text<NameCapacity>("Bob"), 1, 2, 440, 360}},
      {"bomb_placed", MsgBombPlaced{7, 120, 80, 3}},
      {"bomb_stage", MsgBombStage{7, 2}},
      {"bomb_removed", MsgBombRemoved{7}},
      {"input", MsgInput{0x0028, 0x0004}},
      {"scores", MsgScores{{TeamScore{3, 10, 12}, TeamScore{1, 0, 4}, TeamScore{}, TeamScore{-2, 5, 0}}}},
      {"player_removed", MsgPlayerRemoved{4}},
      {"flag_carriers", MsgFlagCarriers{{0, 3, 0, 0}}},
      {"settings", MsgSettings{true, false}},
      {"chat", MsgChat{Text<NameCapacity>("Alice"), Text<ChatCapacity>("Watch the crates!")}},
      {"game_over", MsgGameOver{{true, true, false, false}}},
  };
  return messages;
}

// These seeds are bare encoded messages, without the length that AppendBlock puts in front.
void Messages(const fs::path& out, const AreaMap& area) {
  for (const auto& [name, message] : SampleMessages(area)) Write(out / name, message);
}

// Message blocks as the client target reads them: a 2-byte length, then the block.
void AppendBlock(std::vector<uint8_t>& run, const Message& message) {
  const MessageBytes bytes = EncodeMessage(message);
  // The low byte goes first, as the client target reads it: a size of 300 is written as 44, then
  // 1. Two bytes hold sizes up to 65535.
  run.push_back(uint8_t(bytes.Size));
  run.push_back(uint8_t(bytes.Size >> 8));
  run.insert(run.end(), bytes.View().begin(), bytes.View().end());
}

// A join sync and some play; then the same with positions far off every edge.
void ClientRuns(const fs::path& out, const AreaMap& area) {
  std::vector<uint8_t> run;
  // Input and JoinRequest are left out because they travel from client to host, and this run plays
  // the host's side.
  for (const auto& [name, message] : SampleMessages(area))
    if (TypeOf(message) != MessageType::Input && TypeOf(message) != MessageType::JoinRequest) AppendBlock(run, message);
  Write(out / "session", run);
  // The area comes first again, so there is a view for these positions to lie outside of.
  // Coordinates at the limits of their types test the clipping where adding a picture's size in 32
  // bits would overflow.
  std::vector<uint8_t> far;
  AppendBlock(far, MsgArea{area});
  AppendBlock(far, MsgPlayerCreated{1, Text<NameCapacity>("Far"), 1, 1, 0xFFFFFFFF, 0});
  AppendBlock(far, MsgBombPlaced{1, INT32_MIN, INT32_MAX, 255});
  AppendBlock(far, MsgBombStage{1, 1});
  // Names player 1, the one just created far off the area, as a carrier.
  AppendBlock(far, MsgFlagCarriers{{1, 0, 0, 0}});
  Write(out / "far_positions", far);
}

void SessionFrames(const fs::path& out) {
  ChallengeFrame challenge;
  // A fixed pattern instead of random bytes keeps the seed the same on each run: 3, 20, 37 and so
  // on, wrapping at 256.
  for (size_t i = 0; i < NonceSize; ++i) challenge.Nonce[i] = uint8_t(17 * i + 3);
  challenge.PasswordWanted = true;
  HelloFrame hello{SessionGuid, 1, "Alice", {}};
  for (size_t i = 0; i < ProofSize; ++i) hello.Proof[i] = uint8_t(i * 7);
  // Copies the encoded bytes out of the local MessageBytes into a vector that outlives it. Both
  // routed frames below carry this same payload.
  const std::vector<uint8_t> message = [] {
    const MessageBytes bytes = EncodeMessage(MsgInput{0x0002, 0});
    return std::vector<uint8_t>(bytes.View().begin(), bytes.View().end());
  }();
  Write(out / "challenge", WriteChallenge(challenge));
  Write(out / "hello", WriteHello(hello));
  Write(out / "welcome", WriteWelcome({3, 1, "Friday games", {{1, "Host"}, {2, "Bob"}}}));
  Write(out / "refuse", WriteRefuse("wrong password"));
  Write(out / "added", WriteAdded({4, "Carol"}));
  Write(out / "deleted", WriteDeleted(2));
  Write(out / "to_host", WriteRouted(FrameToHost, 0, message));
  Write(out / "from_host", WriteRouted(FrameFromHost, 1, message));
  Write(out / "discovery_query", WriteDiscoveryQuery());
  Write(out / "discovery_answer", WriteDiscoveryAnswer({SessionGuid, 1, 3, false, "Friday games"}));
}

// Keys files as the game writes them: the defaults, a remapped table with keys that have no
// name of their own and options beside it, actions without keys, and CR LF line ends.
void KeysFiles(const fs::path& out) {
  const KeysFile defaults;
  Write(out / "defaults", KeysFileText(defaults));
  KeysFile remapped;
  // The tokens are dereferenced without a test, so each must be one KeyFromToken accepts; a
  // changed spelling here has to be checked against it.
  remapped.Keys.At(1, KeyAction::Up) = {{*KeyFromToken("W"), *KeyFromToken("Keypad8")}, PadButton::Y};
  // The second key is left empty, so one action with a single key is among the seeds.
  remapped.Keys.At(1, KeyAction::ActionOne) = {{*KeyFromToken("#100003c"), PhysicalKey{}}, PadButton::LeftTrigger};
  remapped.Keys.At(2, KeyAction::ActionTwo) = {{*KeyFromToken("Keypad#e9"), *KeyFromToken("F12")}, PadButton::None};
  // The second value contains spaces, so a reader that splits at each space would lose part of it.
  remapped.Options = {{"zoom", "2"}, {"window.place", "left top 12 40"}};
  Write(out / "remapped", KeysFileText(remapped));
  KeysFile bare;
  // Clears the actions explicitly, because a new KeysFile starts with the default keys.
  for (auto& actions : bare.Keys.Actions) actions.fill({});
  Write(out / "no_keys", KeysFileText(bare));
  std::string crlf;
  for (const char c : KeysFileText(remapped)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  Write(out / "cr_lf", crlf);
}

// Writes two digits per byte, high half first, keeping leading zeros: 10 becomes 0a.
std::string Hex(const std::string& bytes) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string hex;
  // The byte must be unsigned: where char is signed, values from 128 up would be negative and
  // index before the digits.
  for (const unsigned char byte : bytes) {
    hex += Digits[byte >> 4];
    hex += Digits[byte & 15];
  }
  return hex;
}

// A match as a seed: its map inside it (map-hex), and no longer than the target plays.
std::string Seed(const fs::path& match) {
  // Goes through the match line by line and looks at the first word. Lines with other keywords,
  // comments and blank lines pass through unchanged.
  std::istringstream lines(ReadText(match));
  std::string line;
  std::string out;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string key;
    long long number = 0;
    words >> key;
    if (key == "map") {
      std::string path;
      words >> path;
      // The path is relative to the match file's own folder. With the bytes in the line the seed
      // needs no file beside it; a map of 1675 bytes gives 3350 digits.
      line = "map-hex " + Hex(ReadText(match.parent_path() / path));
    } else if (key == "ticks" && words >> number && number > SeedTicks) {
      // Shortens long matches only: 1000 ticks become 400, while 300 stay 300.
      line = "ticks " + std::to_string(SeedTicks);
    } else if (key == "at" && words >> number && number > SeedTicks) {
      // Drops what would happen after the shortened end: an event at tick 401 goes, one at 400
      // stays.
      continue;
    }
    out += line + "\n";
  }
  return out;
}

// Rounds' saved states as recordings hold them: a long game of computer players on every team
// with flags, scores and mines, at a few of its ticks.
void RoundStates(const fs::path& out, const fs::path& mapFile) {
  GameState state;
  OfflineHooks hooks;
  // The fixed seed makes the game, and so the saved states, repeatable from run to run.
  FormShow(state, hooks, 9);
  ServerOptions options;
  options.FlagsEnabled = options.ScoreEnabled = options.MinesEnabled = options.RandomBonuses = true;
  options.KillsLimit = 3;
  ApplyServerOptions(state, hooks, options);
  LoadMapCommand(state, hooks, mapFile.string());
  // Levels and teams both repeat every four entries, so the two players of a team share a level:
  // team 1 gets Hard twice, team 4 Random twice.
  const BotLevel levels[] = {BotLevel::Hard, BotLevel::Normal, BotLevel::Easy, BotLevel::Random};
  for (int entry = 0; entry < PlayerSlotCount; ++entry)
    AddComputerPlayer(state, hooks, "Bot " + std::to_string(entry), entry % TeamCount + 1,
                      entry % 3 == 2 ? ClassEngineer : ClassBomber, levels[entry % 4]);
  for (int tick = 1; tick <= 2400; ++tick) {
    DXTimer1Timer(state, hooks, {});
    // Saves four states, at ticks 600, 1200, 1800 and 2400.
    if (tick % 600 == 0) Write(out / ("tick" + std::to_string(tick)), SaveRoundState(state));
  }
}

// A round recorded mid-game, as the window saves one, with every kind of event a recording
// has; also as a plain match, whose statements mutations can change without its checksum.
void Recordings(const fs::path& out, const fs::path& mapFile, const fs::path& roundStates) {
  GameState state;
  OfflineHooks hooks;
  FormShow(state, hooks, 5);
  LoadMapCommand(state, hooks, mapFile.string());
  AddComputerPlayer(state, hooks, "Red bot 1", RedTeam, ClassBomber, BotLevel::Hard);
  CreateLocalPlayer(state, hooks, 1, "Ann", BlueTeam, ClassEngineer);
  // These 40 ticks must match the start tick given to the recorder below, and the recorded events
  // go on from there.
  for (int tick = 0; tick < 40; ++tick) DXTimer1Timer(state, hooks, {});
  std::ostringstream text;
  MatchRecorder recorder(text, state, 40);
  // Takes the event by value, so the callers' objects stay as they were and can be filled again
  // for the next event.
  const auto at = [](int64_t tick, bool after, MatchEvent event) {
    event.Tick = tick;
    event.After = after;
    return event;
  };
  // One object serves for all machine events. Each step assigns a whole new Machine, so the name
  // or request of the previous event does not carry over. Machine 2 joins before it requests a
  // player, sends input and leaves.
  MatchEvent machine;
  machine.What = MatchEvent::Kind::Machine;
  machine.Machine = MachineEventOf(MachineEvent::Kind::SessionOpens);
  recorder.Record(at(40, true, machine));
  machine.Machine = MachineEventOf(MachineEvent::Kind::Joins, 2);
  machine.Machine.Name = "Client";
  recorder.Record(at(41, true, machine));
  machine.Machine = MachineEventOf(MachineEvent::Kind::Requests, 2);
  machine.Machine.Request = MsgJoinRequest{1, {}, RedTeam, ClassBomber};
  machine.Machine.Request.Name.Assign("Bo");
  recorder.Record(at(42, true, machine));
  machine.Machine = MachineEventOf(MachineEvent::Kind::Input, 2);
  machine.Machine.Input = {InputRight | InputActionOne, 0};
  recorder.Record(at(43, true, machine));
  recorder.Keys(45, 1, InputDown);
  MatchEvent map;
  map.What = MatchEvent::Kind::MapFile;
  // Holds the map's bytes, not its path, so the recording can be replayed without the file.
  map.MapBytes = MapFileBytes(mapFile.string());
  recorder.Record(at(50, false, map));
  machine.Machine = MachineEventOf(MachineEvent::Kind::Leaves, 2);
  recorder.Record(at(60, true, machine));
  MatchEvent bots;
  bots.What = MatchEvent::Kind::RemoveBots;
  recorder.Record(at(70, true, bots));
  machine.Machine = MachineEventOf(MachineEvent::Kind::SessionCloses);
  recorder.Record(at(80, true, machine));
  // Comes after the last event, at tick 80, and before the text is taken, so that the recording is
  // complete.
  recorder.Finish(90);
  const std::string replay = text.str();
  // No tick has been played since the recorder was made, as the events were only written down, so
  // this is the round at tick 40.
  Write(roundStates / "round", SaveRoundState(state));
  Write(out / "round.dtr", replay);
  // Cuts from the last "end " on, which takes the closing statement away. Searching from the back
  // avoids stopping at the same letters earlier, as in a name.
  std::string plain = replay.substr(0, replay.rfind("end "));
  // Replaces the first line up to its line break, turning the recording's heading into that of a
  // plain match.
  plain.replace(0, plain.find('\n'), "detonia-match 1");
  Write(out / "round.match", plain);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_corpus SOURCE_DIR OUT_DIR\n");
    return 2;
  }
  const fs::path source = argv[1];
  const fs::path out = argv[2];
  // Parsed before anything is written, so a wrong source folder ends the run without leaving half
  // a corpus.
  const AreaParse arena = ReadAreaFile((source / "maps" / "arena.dtm").string());
  if (!arena.Ok) {
    std::fprintf(stderr, "%s\n", arena.Error.c_str());
    return 1;
  }
  Messages(out / "messages", arena.Area);
  ClientRuns(out / "client", arena.Area);
  SessionFrames(out / "session_frames");
  // Maps and their texts are copied as they are, without parsing.
  for (const fs::path& map : FilesEndingIn(source / "maps", ".dtm"))
    Write(out / "area_map" / map.filename(), ReadText(map));
  for (const fs::path& text : FilesEndingIn(source / "maps", ".txt"))
    Write(out / "map_text" / text.filename(), ReadText(text));
  std::vector<fs::path> matches = FilesEndingIn(source / "tests" / "matches", ".match");
  // Matches from both folders end up in one output folder under their file names, so a name used
  // in both would keep just the one from maps.
  for (const fs::path& match : FilesEndingIn(source / "maps", ".match")) matches.push_back(match);
  for (const fs::path& match : matches) Write(out / "match" / match.filename(), Seed(match));
  // Also puts its state in the round_state folder, as "round", which does not collide with the
  // "tick" names RoundStates uses.
  Recordings(out / "match", source / "maps" / "arena.dtm", out / "round_state");
  RoundStates(out / "round_state", source / "maps" / "warehouse.dtm");
  // Varies line ends (CR LF, LF, CR) and line counts, from one line to six, so the reader meets
  // short and long files as well as three answers.
  const std::vector<std::pair<const char*, std::string>> options = {
      {"startup", "NO\r\nNO\r\nYES\r\n"}, {"all_on", "YES\r\nYES\r\nYES\r\n"},
      {"lf_ends", "YES\nNO\nYES\n"},      {"cr_ends", "NO\rYES\rNO\r"},
      {"short", "YES\r\n"},
      {"six_lines", "NO\r\nNO\r\nYES\r\nNO\r\n50\r\nYES\r\n"},
  };
  for (const auto& [name, text] : options) Write(out / "options_file" / name, text);
  KeysFiles(out / "keys_file");
  return 0;
}
