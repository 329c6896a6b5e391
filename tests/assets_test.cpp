// The committed sound cues: the mixer loads them as they are, so their headers must say
// exactly the format and length the game was tuned for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct WavInfo {
  int format = 0;
  int channels = 0;
  int rate = 0;
  int bits = 0;
  std::uint32_t dataBytes = 0;
};

// Reads a little-endian number by starting at its last byte: 22 56 00 00 in hex gives 0x5622 =
// 22050. The caller must make sure that all the bytes lie inside the buffer.
std::uint32_t le(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
  return v;
}

// Walks the RIFF chunks; nullopt when the file is not a WAVE with fmt and data chunks.
std::optional<WavInfo> readWav(const std::string& path) {
  // A file that cannot be opened gives an empty buffer, which the size check below turns into
  // nullopt.
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
  if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
      std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
    return std::nullopt;
  WavInfo info;
  bool fmt = false, data = false;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::string id(b.begin() + at, b.begin() + at + 4);
    const std::uint32_t size = le(b, at + 4, 4);
    // A chunk that claims more bytes than remain makes the file invalid, which also keeps the
    // reads below inside the buffer.
    if (at + 8 + size > b.size()) return std::nullopt;
    if (id == "fmt " && size >= 16) {
      // The fields start after the 8-byte chunk header. The jump from 12 to 22 passes the rate
      // itself, the byte rate and the block size.
      info.format = static_cast<int>(le(b, at + 8, 2));
      info.channels = static_cast<int>(le(b, at + 10, 2));
      info.rate = static_cast<int>(le(b, at + 12, 4));
      info.bits = static_cast<int>(le(b, at + 22, 2));
      fmt = true;
    } else if (id == "data") {
      info.dataBytes = size;
      data = true;
    }
    // RIFF pads chunks to an even length, and the size leaves the padding out: a chunk of 5 bytes
    // takes 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  if (!fmt || !data) return std::nullopt;
  return info;
}

struct Cue {
  const char* name;
  int rate;
  int bits;
  double seconds;
};

// GoogleTest finds this by argument type and prints the cue's name instead of its raw bytes.
void PrintTo(const Cue& cue, std::ostream* out) { *out << cue.name; }

class SoundCue : public ::testing::TestWithParam<Cue> {};

TEST_P(SoundCue, HasTheFormatAndLengthTheGameExpects) {
  const Cue& cue = GetParam();
  const auto wav = readWav(std::string(DETONIA_SOURCE_DIR) + "/assets/" + cue.name + ".wav");
  ASSERT_TRUE(wav.has_value()) << cue.name;
  EXPECT_EQ(wav->format, 1) << "PCM";
  EXPECT_EQ(wav->channels, 1);
  EXPECT_EQ(wav->rate, cue.rate);
  EXPECT_EQ(wav->bits, cue.bits);
  // With one channel a sample is bits / 8 bytes. For "die", 0.98 s at 44100 Hz is 43218 samples,
  // or 86436 bytes.
  const double samples = static_cast<double>(wav->dataBytes) / (cue.bits / 8);
  EXPECT_LE(std::abs(samples - cue.seconds * cue.rate), 1.0) << samples << " samples";
}

INSTANTIATE_TEST_SUITE_P(Assets, SoundCue,
                         ::testing::Values(Cue{"boom", 22050, 8, 1.06}, Cue{"put", 22050, 8, 0.06},
                                           Cue{"die", 44100, 16, 0.98},
                                           Cue{"take", 22050, 16, 0.11},
                                           Cue{"appear", 22050, 8, 0.80},
                                           Cue{"build", 11025, 8, 2.47},
                                           Cue{"place", 11025, 16, 0.63}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
