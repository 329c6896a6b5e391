// What every program answers alike: `--help` prints its usage on standard output and
// `--version` its name and version, both exiting 0. DETONIA_VERSION comes from the build.
#pragma once

#include <cstdio>
#include <cstring>
#include <optional>

namespace detonia {

// The exit status when the only argument is --help or --version (answered here); none else.
inline std::optional<int> AnswerHelpOrVersion(int argc, char** argv, const char* name, const char* usage) {
  if (argc != 2) return std::nullopt;
  if (std::strcmp(argv[1], "--help") == 0) {
    std::fputs(usage, stdout);
    return 0;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s %s\n", name, DETONIA_VERSION);
    return 0;
  }
  return std::nullopt;
}

}  // namespace detonia
