/*
 * Moves files between disk and memory through C stdio and reports failures as text. A read keeps
 * only as many leading bytes as asked for but counts them all; a write fills a neighbouring file,
 * which takes the target's name only once it is complete.
 */
#include "tools/map/map_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace detonia {

FileHead ReadFileHead(const std::string& name, uint64_t keep) {
  FileHead head;
  std::error_code ec;
  if (std::filesystem::is_directory(name, ec)) {
    head.Error = name + ": is a directory";
    return head;
  }
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) {
    head.Error = name + ": " + std::strerror(errno);
    return head;
  }
  char buffer[1 << 14];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    // Reading goes on after enough is kept: with keep 10, a file of 25 bytes ends with 10 in Bytes
    // and 25 in Size.
    if (head.Size < keep) {
      const uint64_t take = std::min<uint64_t>(got, keep - head.Size);
      head.Bytes.insert(head.Bytes.end(), buffer, buffer + take);
    }
    head.Size += got;
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    head.Error = name + ": cannot be read";
    return head;
  }
  head.Ok = true;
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
  // Closing writes out what is still buffered, so a full disk may show only here.
  const bool closed = std::fclose(file) == 0;
  std::error_code ec;
  if (!written || !closed) {
    error = part + ": cannot be written";
    std::filesystem::remove(part, ec);
    return false;
  }
  std::filesystem::rename(part, name, ec);
  if (ec) {
    error = name + ": " + ec.message();
    std::filesystem::remove(part, ec);
    return false;
  }
  return true;
}

}  // namespace detonia
