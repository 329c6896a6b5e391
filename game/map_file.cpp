/*
 * Reads a map file into memory with a bound on its size, and turns each way the file can be
 * refused into a text for people and a flag the caller can test.
 */
#include "game/map_file.h"

#include "game/plain_file.h"
#include "game/records.h"

namespace detonia {

MapFileRead ReadMapFile(const std::string& path) {
  MapFileRead result;
  PlainFile file(path, AreaMapSize);
  // One more byte than a map may have, so a file that grew since its size was looked at shows.
  std::vector<uint8_t> bytes(AreaMapSize + 1);
  size_t filled = 0;
  // One read may bring less than was asked for, so reading goes on until the end, a refusal or a
  // full buffer.
  while (file.Refused() == PlainFile::Refusal::None && filled < bytes.size()) {
    const size_t got = file.Read(std::span(bytes).subspan(filled));
    if (got == 0) break;
    filled += got;
  }
  switch (file.Refused()) {
    case PlainFile::Refusal::None:
      // A short or empty file is no error here: the caller gets as many bytes as there were.
      bytes.resize(filled);
      result.Bytes = std::move(bytes);
      break;
    case PlainFile::Refusal::Unreadable:
      result.Missing = file.Missing();
      result.Error = path + ": " + file.Reason();
      break;
    case PlainFile::Refusal::NotPlain:
      result.NotAMapFile = true;
      result.Error = path + " is not a map file (" + file.Reason() + ")";
      break;
    case PlainFile::Refusal::TooLarge:
      result.NotAMapFile = true;
      result.Error = path + " is larger than a map file (" + file.Reason() + "; a map has " +
                     std::to_string(AreaMapSize) + ")";
      break;
  }
  return result;
}

}  // namespace detonia
