// A map file's bytes, read the one way every reader of map files shares ("Load map", the next
// round, a replay's maps, a recording): only a regular file of at most a map's size is read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace detonia {

struct MapFileRead {
  std::vector<uint8_t> Bytes;  // at most AreaMapSize
  std::string Error;           // "PATH ..." for people; empty when read
  bool Missing = false;        // no such file
  bool NotAMapFile = false;    // a device, FIFO, folder... or larger than any map file
};

MapFileRead ReadMapFile(const std::string& path);

}  // namespace detonia
