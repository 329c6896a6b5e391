// detonia-state-compare: do the state reports of a host and its clients agree on everything
// the messages carry? Exit 0 when they do; else the first differing line of each client.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "record/state_mirror.h"
#include "game/program_answers.h"

namespace {

bool ReadFile(const char* path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
}

// The first line where the two differ, with its number; "" when they are the same.
std::string FirstDifference(const std::string& host, const std::string& client) {
  std::istringstream a(host), b(client);
  std::string lineA, lineB;
  for (int number = 1;; ++number) {
    const bool moreA = static_cast<bool>(std::getline(a, lineA));
    const bool moreB = static_cast<bool>(std::getline(b, lineB));
    if (!moreA && !moreB) return {};
    if (!moreA) lineA = "(end)";
    if (!moreB) lineB = "(end)";
    if (lineA != lineB) return "line " + std::to_string(number) + ": host has " + lineA + ", client has " + lineB;
  }
}

}  // namespace

const char* const Usage =
    "usage: detonia-state-compare HOST.state CLIENT.state...\n"
    "       detonia-state-compare --help | --version\n";

int main(int argc, char** argv) {
  if (const auto answered = detonia::AnswerHelpOrVersion(argc, argv, "detonia-state-compare", Usage)) return *answered;
  bool optionGiven = false;
  for (int i = 1; i < argc; ++i) optionGiven = optionGiven || std::string(argv[i]).starts_with("--");
  if (argc < 3 || optionGiven) {
    std::cerr << Usage;
    return 2;
  }
  std::string host;
  if (!ReadFile(argv[1], host)) {
    std::cerr << "detonia-state-compare: " << argv[1] << " cannot be read\n";
    return 2;
  }
  host = detonia::MirroredStateReport(host);
  int status = 0;
  for (int i = 2; i < argc; ++i) {
    std::string client;
    if (!ReadFile(argv[i], client)) {
      std::cerr << "detonia-state-compare: " << argv[i] << " cannot be read\n";
      return 2;
    }
    const std::string difference = FirstDifference(host, detonia::MirroredStateReport(client));
    if (difference.empty()) continue;
    std::cout << argv[i] << ": " << difference << '\n';
    status = 1;
  }
  return status;
}
