#include "host/machine_files.h"

#include <algorithm>
#include <fstream>
#include <iostream>

#include "record/state_report.h"

namespace detonia {

std::optional<std::string> ReadPasswordFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string password;
  if (!file || !std::getline(file, password)) return std::nullopt;
  if (!password.empty() && password.back() == '\r') password.pop_back();
  return password;
}

std::optional<std::vector<CommandOption>> ReadCommandOptions(const std::vector<std::string>& arguments,
                                                            std::initializer_list<std::string_view> switches,
                                                            std::string& error) {
  std::vector<CommandOption> options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& key = arguments[i];
    if (std::find(switches.begin(), switches.end(), key) != switches.end()) {
      options.push_back({key, {}});
    } else if (i + 1 < arguments.size()) {
      options.push_back({key, arguments[++i]});
    } else {
      error = key + " needs a value";
      return std::nullopt;
    }
  }
  return options;
}

bool OpenTraceFile(const std::string& path, std::ofstream& file, const std::string& who) {
  if (path.empty()) return true;
  file.open(path, std::ios::binary);
  if (!file) std::cerr << who << ": " << path << " cannot be written\n";
  return bool(file);
}

bool WriteStateFile(const std::string& path, const GameState& state, const AreaMap* lastLoaded, int gamesOver,
                    const std::string& who) {
  if (path.empty()) return true;
  std::ofstream out(path, std::ios::binary);
  out << FormatStateReport(state, lastLoaded, gamesOver);
  out.flush();
  if (!out) std::cerr << who << ": " << path << " cannot be written\n";
  return bool(out);
}

}  // namespace detonia
