/*
 * Turns the session's structs into the bytes of frames and back. Each Write function chains calls
 * on a Writer that grows one byte vector, and each Read function walks the same fields in the same
 * order with a Reader, so a change to a frame's layout has to be made on both sides. Body checks
 * the kind byte, while discovery messages begin with a four-character tag instead. Readers take
 * their fields and ask Ok before giving a result, since a short read is remembered; the struct
 * filled so far is then dropped for nullopt.
 */
#include "net/session_frames.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

namespace detonia {

namespace {

constexpr char DiscoveryQueryTag[] = "DTNQ";
constexpr char DiscoveryAnswerTag[] = "DTNA";
// The tags go out without their terminating zero, which is why this is 4 and not sizeof, which
// would give 5. The discovery readers skip this many bytes, so both tags must keep this length.
constexpr size_t TagSize = 4;

class Writer {
 public:
  Writer() = default;
  explicit Writer(uint8_t kind) { bytes_.push_back(kind); }
  Writer& U8(uint8_t v) { bytes_.push_back(v); return *this; }
  Writer& U16(uint16_t v) { return U8(uint8_t(v)).U8(uint8_t(v >> 8)); }
  Writer& I32(int32_t v) {
    // Shifting an unsigned copy sends the low byte first on any machine: 0x01020304 goes out as 04
    // 03 02 01, and -1 as four bytes of ff.
    for (int i = 0; i < 4; ++i) U8(uint8_t(uint32_t(v) >> (8 * i)));
    return *this;
  }
  Writer& Text(std::string_view text) {
    // The length has to fit the single byte written next, so SessionTextCapacity may not exceed
    // 255. Cutting before the length is taken keeps the count and the characters in step.
    text = text.substr(0, SessionTextCapacity);
    U8(uint8_t(text.size()));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  Writer& Raw(std::span<const uint8_t> data) {
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    return *this;
  }
  Writer& Raw(std::string_view data) { return Raw({reinterpret_cast<const uint8_t*>(data.data()), data.size()}); }
  // Moves the vector out, so it has to be the last call on a Writer.
  std::vector<uint8_t> Bytes() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

// Once a read runs short every later read gives zero and Ok stays false.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> data) : data_(data) {}
  bool Ok() const { return ok_; }
  uint8_t U8() { return Need(1) ? data_[at_++] : 0; }
  uint16_t U16() {
    if (!Need(2)) return 0;
    const uint16_t v = uint16_t(data_[at_] | data_[at_ + 1] << 8);
    at_ += 2;
    return v;
  }
  int32_t I32() {
    if (!Need(4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(data_[at_ + i]) << (8 * i);
    at_ += 4;
    return int32_t(v);
  }
  std::string Text() {
    // A failed length read gives 0, and Need(0) then still reports the failure, so nothing more is
    // taken.
    const size_t n = U8();
    if (!Need(n)) return {};
    std::string text(reinterpret_cast<const char*>(data_.data() + at_), n);
    at_ += n;
    return text;
  }
  template <size_t N>
  void Raw(std::array<uint8_t, N>& into) {
    if (!Need(N)) return;
    std::copy_n(data_.begin() + at_, N, into.begin());
    at_ += N;
  }
  // Rest does not look at Ok: after a failed read it still hands out what is left, so the caller
  // has to ask Ok as well.
  std::span<const uint8_t> Rest() {
    auto part = data_.subspan(std::min(at_, data_.size()));
    at_ = data_.size();
    return part;
  }
  bool AtEnd() const { return at_ >= data_.size(); }

 private:
  bool Need(size_t n) {
    // at_ moves only by amounts checked here or to the very end, so the subtraction cannot wrap
    // below zero.
    if (!ok_ || data_.size() - at_ < n) ok_ = false;
    return ok_;
  }
  std::span<const uint8_t> data_;
  size_t at_ = 0;
  bool ok_ = true;
};

// The fields after the kind byte, when the kind matches.
std::optional<Reader> Body(FrameKind kind, std::span<const uint8_t> data) {
  if (data.empty() || data[0] != kind) return std::nullopt;
  return Reader(data.subspan(1));
}

bool StartsWith(std::span<const uint8_t> data, std::string_view tag) {
  return data.size() >= tag.size() && std::memcmp(data.data(), tag.data(), tag.size()) == 0;
}

}  // namespace

std::vector<uint8_t> WriteChallenge(const ChallengeFrame& frame) {
  return Writer(FrameChallenge).Raw(frame.Nonce).U8(frame.PasswordWanted ? 1 : 0).Bytes();
}

std::vector<uint8_t> WriteHello(const HelloFrame& frame) {
  return Writer(FrameHello).Text(frame.Guid).U16(frame.Version).Text(frame.Name).Raw(frame.Proof).Bytes();
}

std::vector<uint8_t> WriteWelcome(const WelcomeFrame& frame) {
  Writer welcome(FrameWelcome);
  // The count is one byte, so players past the 255th are left out. The loop uses the same count,
  // since the reader takes exactly that many entries.
  const size_t count = std::min<size_t>(frame.Others.size(), 255);
  welcome.I32(frame.OwnId).I32(frame.HostId).Text(frame.SessionName).U8(uint8_t(count));
  for (size_t i = 0; i < count; ++i) welcome.I32(frame.Others[i].Id).Text(frame.Others[i].Name);
  return welcome.Bytes();
}

std::vector<uint8_t> WriteRefuse(const std::string& why) { return Writer(FrameRefuse).Text(why).Bytes(); }

std::vector<uint8_t> WriteAdded(const SessionPlayer& player) {
  return Writer(FrameAdded).I32(player.Id).Text(player.Name).Bytes();
}

std::vector<uint8_t> WriteDeleted(int32_t id) { return Writer(FrameDeleted).I32(id).Bytes(); }

std::vector<uint8_t> WriteRouted(FrameKind kind, int32_t id, std::span<const uint8_t> message) {
  return Writer(kind).I32(id).Raw(message).Bytes();
}

std::vector<uint8_t> WriteDiscoveryQuery() {
  return Writer().Raw(DiscoveryQueryTag).Raw(std::string_view(SessionGuid)).Bytes();
}

std::vector<uint8_t> WriteDiscoveryAnswer(const DiscoveryAnswer& answer) {
  return Writer()
      .Raw(DiscoveryAnswerTag)
      .Text(answer.Guid)
      .U16(answer.Version)
      .U8(uint8_t(answer.Players))
      .U8(answer.NeedsPassword ? 1 : 0)
      .Text(answer.SessionName)
      .Bytes();
}

std::optional<ChallengeFrame> ReadChallenge(std::span<const uint8_t> data) {
  auto frame = Body(FrameChallenge, data);
  if (!frame) return std::nullopt;
  ChallengeFrame challenge;
  frame->Raw(challenge.Nonce);
  if (!frame->Ok()) return std::nullopt;
  if (!frame->AtEnd()) challenge.PasswordWanted = frame->U8() != 0;
  return challenge;
}

std::optional<HelloFrame> ReadHello(std::span<const uint8_t> data) {
  auto frame = Body(FrameHello, data);
  if (!frame) return std::nullopt;
  HelloFrame hello;
  hello.Guid = frame->Text();
  hello.Version = frame->U16();
  hello.Name = frame->Text();
  frame->Raw(hello.Proof);
  if (!frame->Ok()) return std::nullopt;
  return hello;
}

std::optional<WelcomeFrame> ReadWelcome(std::span<const uint8_t> data) {
  auto frame = Body(FrameWelcome, data);
  if (!frame) return std::nullopt;
  WelcomeFrame welcome;
  welcome.OwnId = frame->I32();
  welcome.HostId = frame->I32();
  welcome.SessionName = frame->Text();
  const int count = frame->U8();
  // Ok in the condition ends the loop at the first short entry, so a count of 200 on a frame
  // holding two players stops at the third; that half-read entry is dropped with the whole welcome
  // below.
  for (int i = 0; i < count && frame->Ok(); ++i) {
    SessionPlayer player;
    player.Id = frame->I32();
    player.Name = frame->Text();
    welcome.Others.push_back(std::move(player));
  }
  if (!frame->Ok() || welcome.OwnId == 0 || welcome.HostId == 0) return std::nullopt;
  return welcome;
}

std::optional<std::string> ReadRefuse(std::span<const uint8_t> data) {
  auto frame = Body(FrameRefuse, data);
  if (!frame) return std::nullopt;
  std::string why = frame->Text();
  if (!frame->Ok()) return std::nullopt;
  return why;
}

std::optional<SessionPlayer> ReadAdded(std::span<const uint8_t> data) {
  auto frame = Body(FrameAdded, data);
  if (!frame) return std::nullopt;
  SessionPlayer player;
  player.Id = frame->I32();
  player.Name = frame->Text();
  if (!frame->Ok() || player.Id == 0) return std::nullopt;
  return player;
}

std::optional<int32_t> ReadDeleted(std::span<const uint8_t> data) {
  auto frame = Body(FrameDeleted, data);
  if (!frame) return std::nullopt;
  const int32_t id = frame->I32();
  if (!frame->Ok()) return std::nullopt;
  return id;
}

std::optional<RoutedFrame> ReadRouted(FrameKind kind, std::span<const uint8_t> data) {
  // Only these two kinds carry a routed message, so another kind is refused even when the data's
  // first byte matches it.
  if (kind != FrameToHost && kind != FrameFromHost) return std::nullopt;
  auto frame = Body(kind, data);
  if (!frame) return std::nullopt;
  RoutedFrame routed;
  routed.Id = frame->I32();
  routed.Message = frame->Rest();
  if (!frame->Ok() || routed.Message.size() < MinimumBlock) return std::nullopt;
  return routed;
}

bool IsDiscoveryQuery(std::span<const uint8_t> data) {
  // subspan runs only once the tag has matched, which proves that data holds at least TagSize
  // bytes; a larger offset would be undefined.
  return StartsWith(data, DiscoveryQueryTag) && StartsWith(data.subspan(TagSize), SessionGuid);
}

std::optional<DiscoveryAnswer> ReadDiscoveryAnswer(std::span<const uint8_t> data) {
  if (!StartsWith(data, DiscoveryAnswerTag)) return std::nullopt;
  Reader frame(data.subspan(TagSize));
  DiscoveryAnswer answer;
  answer.Guid = frame.Text();
  answer.Version = frame.U16();
  answer.Players = frame.U8();
  answer.NeedsPassword = frame.U8() != 0;
  answer.SessionName = frame.Text();
  if (!frame.Ok()) return std::nullopt;
  return answer;
}

}  // namespace detonia
