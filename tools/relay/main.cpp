// detonia-relay --listen PORT --to HOST:PORT [--loss P] [--delay MS] [--jitter MS] [--reorder P]
// [--duplicate P] [--seed S]: see docs/relay.md.
#include <csignal>
#include <iostream>

#include "game/program_answers.h"
#include "tools/relay/relay.h"

namespace {
volatile int stopSignalled = 0;
void StopSignalled(int) { stopSignalled = 1; }
}  // namespace

const char* const Usage =
    "usage: detonia-relay --listen PORT --to HOST:PORT [--loss P] [--delay MS] [--jitter MS]"
    " [--reorder P] [--duplicate P] [--seed S]\n"
    "       detonia-relay --help | --version\n";

int main(int argc, char** argv) {
  if (const auto answered = detonia::AnswerHelpOrVersion(argc, argv, "detonia-relay", Usage)) return *answered;
  std::string error;
  const auto options = detonia::relay::ParseRelayArguments(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::cerr << "detonia-relay: " << error << '\n' << Usage;
    return 2;
  }
  std::signal(SIGINT, StopSignalled);
  std::signal(SIGTERM, StopSignalled);
  return detonia::relay::RunRelay(*options, stopSignalled);
}
