// What every program answers alike: `--help` prints its usage on standard output and
// `--version` its name and version, both exiting 0. DETONIA_VERSION comes from the build.
// Only a header, so that a program linking nothing of the game's can answer too.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace detonia {

// The exit status when --help or --version is among the words (answered here, --help first);
// none else.
inline std::optional<int> AnswerHelpOrVersion(std::span<const std::string> words, const char* name,
                                              const char* usage) {
  const auto asked = [words](std::string_view word) {
    for (const std::string& given : words)
      if (given == word) return true;
    return false;
  };
  if (asked("--help")) {
    std::fputs(usage, stdout);
    return 0;
  }
  if (asked("--version")) {
    std::printf("%s %s\n", name, DETONIA_VERSION);
    return 0;
  }
  return std::nullopt;
}

// The same when it is the only argument.
inline std::optional<int> AnswerHelpOrVersion(int argc, char** argv, const char* name, const char* usage) {
  if (argc != 2) return std::nullopt;
  const std::string only = argv[1];
  return AnswerHelpOrVersion(std::span(&only, 1), name, usage);
}

}  // namespace detonia
