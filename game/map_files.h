// Reading and writing map files and map texts as whole files, shared by detonia-map and the
// map editor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace detonia {

// A map text of a 20 by 20 area with every cell in a cell line stays far below this.
inline constexpr uint64_t MaxMapTextBytes = 1 << 20;

struct FileHead {
  bool Ok = false;
  std::vector<uint8_t> Bytes;  // at most the first `keep` bytes
  uint64_t Size = 0;           // all of them
  std::string Error;
};

// Reads the first `keep` bytes of a file and counts the rest without keeping it.
FileHead ReadFileHead(const std::string& name, uint64_t keep);

// Writes through a temporary file beside it, so that a failed write leaves no half map behind.
bool WriteWholeFile(const std::string& name, const void* data, size_t size, std::string& error);

}  // namespace detonia
