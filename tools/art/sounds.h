// The game's sound cues, synthesised; written as mono PCM WAV files.
#pragma once

#include <string>
#include <vector>

namespace detonia::art {

struct Sound {
  std::string Name;
  int Rate = 0;
  int Bits = 0;                 // 8 (unsigned) or 16 (signed)
  std::vector<double> Samples;  // -1..1
};

std::vector<Sound> MakeSounds();
bool WriteWav(const std::string& path, const Sound& sound);

}  // namespace detonia::art
