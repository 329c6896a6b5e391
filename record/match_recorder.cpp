/*
 * Writes a game as replay text while keeping a running SHA-256 over it. Each line goes through
 * Line, which feeds the hash and the stream together, and Ending closes the text with the digest.
 * RoundRecordings holds one such recorder per round in memory: Begin ends the round in progress
 * before starting the next, and Saved picks which of the two texts to hand out.
 */
#include "record/match_recorder.h"

#include "game/game_state.h"
#include "game/map_file.h"
#include "game/records.h"
#include "game/round_state.h"

namespace detonia {

std::vector<uint8_t> MapFileBytes(const std::string& fileName) { return ReadMapFile(fileName).Bytes; }

MatchRecorder::MatchRecorder(std::ostream& out, uint64_t seed) : out_(out) {
  Line("detonia-replay 1");
  Line("seed " + std::to_string(seed));
}

MatchRecorder::MatchRecorder(std::ostream& out, const GameState& state, int64_t tick) : out_(out) {
  Line("detonia-replay 1");
  // Computer players added later take their generators from it.
  Line("seed " + std::to_string(state.Seed));
  mapBytes_ = MapFileBytes(state.MapFileName);
  // The next round reads the map again; a file that cannot be a map stays one that fails.
  if (mapBytes_.size() == AreaMapSize) Line("map-hex " + HexText(mapBytes_));
  Line("round-state " + std::to_string(tick) + " " + HexText(SaveRoundState(state)));
}

void MatchRecorder::Line(const std::string& line) {
  const std::string text = line + "\n";
  hash_.Add(BytesOf(text));
  out_ << text;
}

void MatchRecorder::Record(const MatchEvent& event) {
  // Both kinds make the replay rewrite its own map file, so MapReadAgain has to compare against
  // these bytes from here on.
  if (event.What == MatchEvent::Kind::MapFile || (event.What == MatchEvent::Kind::LoadMap && event.MapPath.empty()))
    mapBytes_ = event.MapBytes;
  Line(FormatMatchEvent(event));
}

void MatchRecorder::Keys(int64_t tick, int localPlayer, uint16_t word) {
  // Starts at 0, as the replay's keys do: words 0, 4, 4, 0 in ticks 1 to 4 give lines for ticks 2
  // and 4 only.
  if (keys_[localPlayer] == word) return;
  keys_[localPlayer] = word;
  MatchEvent event;
  event.What = MatchEvent::Kind::Keys;
  event.Tick = tick;
  event.Player = localPlayer;
  event.Keys = word;
  Record(event);
}

void MatchRecorder::MapReadAgain(const std::string& fileName, int64_t tick) {
  std::vector<uint8_t> bytes = MapFileBytes(fileName);
  if (bytes == mapBytes_) return;
  MatchEvent event;
  event.What = MatchEvent::Kind::MapFile;
  event.Tick = tick;  // before that tick's game over read it
  event.MapBytes = std::move(bytes);
  Record(event);
}

std::string MatchRecorder::Ending(int64_t ticks) const {
  const std::string last = "ticks " + std::to_string(ticks) + "\n";
  // Finishes a copy, so the running hash stays open and a round can be saved while it is still
  // being recorded.
  Sha256Stream hash = hash_;
  hash.Add(BytesOf(last));
  return last + "end " + DigestHex(hash.Result()) + "\n";
}

bool MatchRecorder::Finish(int64_t ticks) {
  out_ << Ending(ticks);
  out_.flush();
  return static_cast<bool>(out_);
}

struct RoundRecordings::Round {
  // Recorder's constructor already writes into Text, so Text must stay declared first.
  Round(const GameState& state, int64_t tick) : Recorder(Text, state, tick) {}
  std::ostringstream Text;
  MatchRecorder Recorder;
};

RoundRecordings::RoundRecordings() = default;
RoundRecordings::~RoundRecordings() = default;

void RoundRecordings::EndCurrent(int64_t tick) {
  if (!current_) return;
  last_ = current_->Text.str() + current_->Recorder.Ending(tick);
  current_.reset();
}

void RoundRecordings::Begin(const GameState& state, int64_t tick, bool byGameOver) {
  // Must come before EndCurrent: the changed map belongs to the old round's text, whose last tick
  // reads it.
  if (current_ && byGameOver) current_->Recorder.MapReadAgain(state.MapFileName, tick);
  EndCurrent(tick);
  current_ = std::make_unique<Round>(state, tick);
  currentByGameOver_ = byGameOver;
}

void RoundRecordings::Stop(int64_t tick) {
  EndCurrent(tick);
  currentByGameOver_ = false;
}

MatchRecorder* RoundRecordings::Current() { return current_ ? &current_->Recorder : nullptr; }

std::string RoundRecordings::Saved(int64_t tick) const {
  // Holds until the next Begin or Stop, however long the new round has run.
  if (currentByGameOver_ && !last_.empty()) return last_;
  if (current_) return current_->Text.str() + current_->Recorder.Ending(tick);
  return last_;
}

}  // namespace detonia
