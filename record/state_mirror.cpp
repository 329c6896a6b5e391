/*
 * Cuts a state report down to the lines and fields that a host and its clients share, one line at
 * a time and in the same order.
 */
#include "record/state_mirror.h"

#include <regex>
#include <sstream>

#include "game/constants.h"

namespace detonia {

std::string MirroredStateReport(const std::string& report) {
  static const std::regex playerHostOnly(" (bombs|range|speed|fuse|owner)=\\d+");
  // A bomb line keeps its range, unlike a player line: "bomb 1 x=40 y=40 fuse=20 range=1 owner=1"
  // becomes "bomb 1 x=40 y=40 range=1".
  static const std::regex bombHostOnly(" (fuse|owner)=\\d+");
  static const std::regex bombMark("^cell 2 (\\d+) (\\d+) (\\d+)$");
  std::istringstream in(report);
  std::ostringstream out;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("games-over")) continue;
    if (line.starts_with("bomb ")) line = std::regex_replace(line, bombHostOnly, "");
    if (line.starts_with("player ")) line = std::regex_replace(line, playerHostOnly, "");
    std::smatch cell;
    if (std::regex_match(line, cell, bombMark)) {
      const int code = std::stoi(cell[3]);
      if (code == BlockBombOnFloor) continue;
      if (code == BlockBombOnMine) line = "cell 2 " + cell[1].str() + " " + cell[2].str() + " " + std::to_string(BlockMine);
    }
    out << line << '\n';
  }
  return out.str();
}

}  // namespace detonia
