/*
 * Reads the password file and opens or writes the output files, reporting write failures on
 * standard error under the caller's name.
 */
#include "host/machine_files.h"

#include <fstream>
#include <iostream>

#include "record/state_report.h"

namespace detonia {

std::optional<std::string> ReadPasswordFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string password;
  // An empty file gives nothing, while a blank first line gives an empty password.
  if (!file || !std::getline(file, password)) return std::nullopt;
  // Binary mode keeps the '\r' of a CRLF line end.
  if (!password.empty() && password.back() == '\r') password.pop_back();
  return password;
}

bool OpenTraceFile(const std::string& path, std::ofstream& file, const std::string& who) {
  // No path counts as success and leaves the stream closed, which callers test with is_open().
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
  // Flushed before the check so that buffered write errors show.
  out.flush();
  if (!out) std::cerr << who << ": " << path << " cannot be written\n";
  return bool(out);
}

}  // namespace detonia
