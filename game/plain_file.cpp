/*
 * Opens a path for reading only when it names a regular file within a byte limit, and records the
 * refusal and its reason otherwise. The constructor runs Check on the name, opens it, then runs
 * Check on the descriptor. Read counts what it hands out against the same limit, and after a
 * refusal it returns 0.
 */
#include "game/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace detonia {

namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

}  // namespace

PlainFile::PlainFile(const std::string& path, uint64_t maxBytes) : maxBytes_(maxBytes) {
  // Looked at before opening: opening a FIFO for reading waits for a writer.
  if (!Check(path, false)) return;
  // O_NONBLOCK: whatever took the name's place since the look does not hold the open either.
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) {
    refused_ = Refusal::Unreadable;
    reason_ = std::strerror(errno);
    return;
  }
  // The name may have come to mean another file between the look and the open, so the verdict that
  // counts is on the descriptor. A refusal here leaves it open until the destructor.
  Check(path, true);
}

PlainFile::~PlainFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool PlainFile::Check(const std::string& path, bool opened) {
  struct stat info {};
  if ((opened ? ::fstat(fd_, &info) : ::stat(path.c_str(), &info)) != 0) {
    missing_ = errno == ENOENT;
    refused_ = Refusal::Unreadable;
    reason_ = std::strerror(errno);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    refused_ = Refusal::NotPlain;
    reason_ = KindOf(info.st_mode);
    return false;
  }
  size_ = static_cast<uint64_t>(info.st_size);
  if (size_ > maxBytes_) {
    refused_ = Refusal::TooLarge;
    reason_ = std::to_string(size_) + " bytes";
    return false;
  }
  return true;
}

size_t PlainFile::Read(std::span<uint8_t> bytes) {
  if (fd_ < 0 || refused_ != Refusal::None) return 0;
  for (;;) {
    const ssize_t got = ::read(fd_, bytes.data(), bytes.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      refused_ = Refusal::Unreadable;
      reason_ = std::strerror(errno);
      return 0;
    }
    read_ += static_cast<uint64_t>(got);
    // The limit holds for the running total: with maxBytes 100, a read that takes it from 90 to
    // 101 is refused.
    if (read_ > maxBytes_) {
      refused_ = Refusal::TooLarge;
      reason_ = "more than " + std::to_string(maxBytes_) + " bytes";
      return 0;
    }
    return static_cast<size_t>(got);
  }
}

}  // namespace detonia
