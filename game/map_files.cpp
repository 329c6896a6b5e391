/*
 * Reads the head of a file while measuring all of it, and replaces a file in one step by writing a
 * neighbour and renaming it. Failures come back as texts that begin with the file's name.
 */
#include "game/map_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

#include "game/plain_file.h"

namespace detonia {

FileHead ReadFileHead(const std::string& name, uint64_t keep) {
  FileHead head;
  // Any size is counted, but only a regular file is read: a device or a FIFO never ends.
  PlainFile file(name, std::numeric_limits<uint64_t>::max());
  std::vector<uint8_t> buffer(1 << 14);
  while (const size_t got = file.Read(buffer)) {
    // With keep at 20000 and full reads of 16384 bytes, the first is kept whole and the second
    // gives 3616; later ones are only counted.
    if (head.Size < keep) {
      const uint64_t take = std::min<uint64_t>(got, keep - head.Size);
      head.Bytes.insert(head.Bytes.end(), buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(take));
    }
    head.Size += got;
  }
  switch (file.Refused()) {
    case PlainFile::Refusal::None: head.Ok = true; break;
    case PlainFile::Refusal::NotPlain:
      head.Error = name + (file.Reason() == "a folder" ? ": is a directory" : ": is " + file.Reason() + ", not a file");
      break;
    default: head.Error = name + ": " + file.Reason(); break;
  }
  if (!head.Ok) head.Bytes.clear();
  return head;
}

bool WriteWholeFile(const std::string& name, const void* data, size_t size, std::string& error) {
  const std::string part = name + ".part";
  std::FILE* file = std::fopen(part.c_str(), "wb");
  if (file == nullptr) {
    error = part + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(data, 1, size, file) == size;
  // Closing writes out what is still buffered, so a full disk may show only here. It runs even
  // after a short write, which releases the file.
  const bool closed = std::fclose(file) == 0;
  std::error_code ec;
  if (!written || !closed) {
    error = part + ": cannot be written";
    std::filesystem::remove(part, ec);
    return false;
  }
  std::filesystem::rename(part, name, ec);
  if (ec) {
    // The message is taken first, because the removal below overwrites ec.
    error = name + ": " + ec.message();
    std::filesystem::remove(part, ec);
    return false;
  }
  return true;
}

}  // namespace detonia
