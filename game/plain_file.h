// Opening a file named from outside (a replay, a map a replay names) for reading, only when it is
// a regular file of a bounded size: a device, a FIFO or a folder would hold the reader forever.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace detonia {

class PlainFile {
 public:
  enum class Refusal { None, Unreadable, NotPlain, TooLarge };

  // Follows links; a FIFO is never opened for waiting on.
  PlainFile(const std::string& path, uint64_t maxBytes);
  ~PlainFile();
  PlainFile(const PlainFile&) = delete;
  PlainFile& operator=(const PlainFile&) = delete;

  Refusal Refused() const { return refused_; }
  bool Missing() const { return missing_; }
  // Unreadable: the system's reason; NotPlain: what it is ("a device", "a FIFO", "a folder"...);
  // TooLarge: its size in bytes.
  const std::string& Reason() const { return reason_; }
  uint64_t Size() const { return size_; }

  // Up to bytes.size() bytes; 0 at the end. Past maxBytes it refuses (TooLarge) and returns 0,
  // so a file that grows after the look at its size is still caught.
  size_t Read(std::span<uint8_t> bytes);

 private:
  bool Check(const std::string& path, bool opened);
  int fd_ = -1;
  uint64_t maxBytes_ = 0;
  uint64_t read_ = 0;
  uint64_t size_ = 0;
  bool missing_ = false;
  Refusal refused_ = Refusal::None;
  std::string reason_;
};

}  // namespace detonia
