// detonia-sim MATCH [--trace FILE] [--state FILE] [--full-area]: plays a recorded match without
// a window. detonia-sim --help | --version.
#include <fstream>
#include <iostream>
#include <string>
#include <utility>

#include "record/match.h"
#include "game/program_answers.h"

namespace {

const char* const UsageText =
    "usage: detonia-sim MATCH [--trace FILE] [--state FILE] [--full-area]\n"
    "       detonia-sim --help | --version\n";

// Returns the status so that main can complain and leave in one statement.
int Usage() {
  std::cerr << UsageText;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto answered = detonia::AnswerHelpOrVersion(argc, argv, "detonia-sim", UsageText)) return *answered;
  std::string matchFile, traceFile, stateFile;
  bool fullArea = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--full-area") {
      fullArea = true;
    } else if ((arg == "--trace" || arg == "--state") && i + 1 < argc) {
      (arg == "--trace" ? traceFile : stateFile) = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && matchFile.empty()) {
      matchFile = arg;
    } else {
      // Reached by an unknown option, a --trace or --state with nothing after it, an empty
      // argument or a second match name.
      return Usage();
    }
  }
  if (matchFile.empty()) return Usage();

  detonia::MatchParse parse = detonia::ReadMatchFile(matchFile);
  // Errors are printed whether or not a match came out; only a missing match ends the run.
  for (const std::string& error : parse.Errors) std::cerr << matchFile << ':' << error << '\n';
  if (!parse.Parsed) return 1;

  std::ofstream trace;
  // Opened before the match is played, so a bad path fails at once. Whether it is open later tells
  // if a trace was asked for.
  if (!traceFile.empty()) {
    trace.open(traceFile, std::ios::binary);
    if (!trace) {
      std::cerr << traceFile << ": cannot be written\n";
      return 1;
    }
  }
  const detonia::MatchOutcome outcome = detonia::RunMatch(std::move(*parse.Parsed), trace.is_open() ? &trace : nullptr);
  // Problems don't hold back the state report; they only turn the final status into 1.
  for (const std::string& problem : outcome.Problems) std::cerr << matchFile << ": " << problem << '\n';

  const std::string report = detonia::FormatStateReport(outcome, fullArea);
  if (stateFile.empty()) {
    std::cout << report;
  } else {
    std::ofstream state(stateFile, std::ios::binary);
    state << report;
    // This catches a failed open too, since writing to an unopened stream fails.
    if (!state) {
      std::cerr << stateFile << ": cannot be written\n";
      return 1;
    }
  }
  // The flush brings out write errors that buffering would hide until after the status is chosen.
  if (trace.is_open() && !trace.flush()) {
    std::cerr << traceFile << ": cannot be written\n";
    return 1;
  }
  return outcome.Problems.empty() ? 0 : 1;
}
