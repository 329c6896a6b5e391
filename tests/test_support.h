// Small fixtures for the game tests: an area drawn as text and hooks that record everything.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/area_map.h"
#include "game/game_hooks.h"
#include "game/game_state.h"
#include "game/round.h"
#include "game/tick.h"
#include "net/messages.h"

namespace detonia::test {

struct SentMessage {
  Recipient To;
  std::vector<uint8_t> Bytes;
  uint8_t Type() const { return Bytes.empty() ? 0 : Bytes[0]; }
  Message Decoded() const { return DecodeMessage(Bytes).Decoded; }
};

// An outside world that keeps what the game sent and showed.
class RecordingHooks final : public GameDisplay, public GameHooks {
 public:
  RecordingHooks() : GameHooks(static_cast<GameDisplay&>(*this)) {}

  std::vector<SentMessage> Sent;
  std::vector<Cue> Cues;
  std::vector<std::string> Errors;
  std::vector<GameOverRanking> Rankings;
  std::vector<std::string> StatusTexts;
  ScoreLabels Labels{};
  int ScoreRefreshes = 0;
  int Frames = 0;

  void SendMessage(const Recipient& to, const Message& message) override {
    const MessageBytes bytes = EncodeMessage(message);
    Sent.push_back({to, std::vector<uint8_t>(bytes.View().begin(), bytes.View().end())});
  }
  void PlayCue(Cue cue) override { Cues.push_back(cue); }
  void ShowScores(const ScoreLabels& labels) override {
    Labels = labels;
    ++ScoreRefreshes;
  }
  void SetStatusText(const std::string& text) override { StatusTexts.push_back(text); }
  void ShowGameOver(const GameOverRanking& ranking) override { Rankings.push_back(ranking); }
  void ShowError(const std::string& text) override { Errors.push_back(text); }
  void DrawFrame() override { ++Frames; }

  // The type bytes of what was sent, in order.
  std::vector<int> Types() const {
    std::vector<int> types;
    for (const SentMessage& m : Sent) types.push_back(m.Type());
    return types;
  }
  int Count(MessageType type) const {
    int n = 0;
    for (const SentMessage& m : Sent) n += m.Type() == static_cast<uint8_t>(type);
    return n;
  }
  void Clear() {
    Sent.clear();
    Cues.clear();
    Errors.clear();
    Rankings.clear();
    StatusTexts.clear();
    ScoreRefreshes = 0;
  }
};

inline constexpr int T(MessageType type) { return static_cast<int>(type); }

// Rows of block cells: '#' wall 101, '+' crate 3, '.' free 0, 'M' mine 200, 'B' building 105.
// Bases are given as {column, row} per team; {0, 0} leaves the team absent.
inline AreaMap MakeArea(std::initializer_list<const char*> rows,
                        std::initializer_list<std::pair<int, int>> bases) {
  AreaMap area;
  area.Name.Assign("Test area");
  int row = 0;
  for (const char* text : rows) {
    ++row;
    const std::string line(text);
    area.Width = static_cast<uint8_t>(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
      uint8_t code = 0;
      switch (line[i]) {
        case '#': code = 101; break;
        case '+': code = 3; break;
        case 'M': code = BlockMine; break;
        case 'B': code = BlockFinishedBuilding; break;
        default: code = 0; break;
      }
      CellRef(area, GroundLayer, static_cast<int>(i) + 1, row) = 1;
      CellRef(area, BlockLayer, static_cast<int>(i) + 1, row) = code;
    }
  }
  area.Height = static_cast<uint8_t>(row);
  for (int team = 0; team < TeamCount; ++team) {
    area.BaseX[team] = AbsentTeam;
    area.BaseY[team] = AbsentTeam;
  }
  int team = 0;
  for (const auto& [x, y] : bases) {
    if (x != 0) {
      area.BaseX[team] = static_cast<uint8_t>(x);
      area.BaseY[team] = static_cast<uint8_t>(y);
    }
    ++team;
  }
  return area;
}

// An open 9 by 7 field framed by walls, Red at (2, 2), Blue at (8, 6).
inline AreaMap OpenField() {
  return MakeArea({"#########",
                   "#.......#",
                   "#.......#",
                   "#.......#",
                   "#.......#",
                   "#.......#",
                   "#########"},
                  {{2, 2}, {8, 6}});
}

inline void WriteBytes(const std::filesystem::path& file, const void* data, size_t size) {
  std::ofstream out(file, std::ios::binary);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A temporary folder removed with the fixture.
class TempDir {
 public:
  TempDir() {
    path_ = std::filesystem::temp_directory_path() /
            ("detonia-test-" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "-" +
             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A host that plays alone on the given area, loaded from a real file, with a fixed seed.
struct HostFixture {
  GameState State;
  RecordingHooks Hooks;
  LocalKeys Keys{};  // what the local players hold on each tick
  TempDir Dir;

  explicit HostFixture(const AreaMap& area = OpenField()) {
    FormShow(State, Hooks, uint64_t{1});
    const auto file = Dir / "area.dtm";
    WriteBytes(file, &area, sizeof area);
    LoadMapCommand(State, Hooks, file.string());
    Hooks.Clear();
  }
  PlayerSlot& Player(int slot) { return State.Players[slot]; }
  bool Tick() { return DXTimer1Timer(State, Hooks, Keys); }
};

}  // namespace detonia::test
