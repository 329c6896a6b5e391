// The options file. The reader goes through the file in pieces and keeps little of each line;
// here the whole text is split at once, and both must agree.
#include <array>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "ui/options_file.h"

namespace {

detonia::VisualOptions Expected(std::string_view text) {
  std::array<std::string_view, detonia::OptionLines> lines{};
  for (auto& line : lines) {
    const size_t end = text.find_first_of("\r\n");
    line = text.substr(0, end);
    if (end == std::string_view::npos) break;
    text.remove_prefix(text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1);
  }
  return detonia::OptionsFromLines(lines);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace detonia;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream in(text);
  const auto read = ReadOptions(in);
  fuzz::Require(read.has_value(), "a string stream never fails");
  fuzz::Require(*read == Expected(text), "the lines as the whole text splits them");
  fuzz::Require(read->Volume >= 0 && read->Volume <= FullVolume, "the volume within its bounds");
  return 0;
}
