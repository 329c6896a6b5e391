/*
 * Writes the game tables as lines of text in a fixed order, teams, players, bombs, flags, area
 * cells and a closing count, so that equal tables give equal text.
 */
#include "record/state_report.h"

#include <sstream>

#include "game/area_map.h"

namespace detonia {

std::string QuoteName(std::string_view name) {
  std::string quoted = "\"";
  for (const char c : name) {
    // The backslash goes in before the character it escapes, so the name a"b is written as "a\"b"
    // and its quote cannot pass for the closing one.
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

std::string FormatStateReport(const GameState& state, const AreaMap* lastLoaded, int gamesOver) {
  std::ostringstream out;
  for (int team = 1; team <= TeamCount; ++team) {
    const TeamScore& score = state.Scores[team];
    out << "team " << team << " kills=" << score.Kills << " score=" << score.Score
        << " place=" << score.Place << '\n';
  }
  for (int slot = 1; slot <= PlayerSlotCount; ++slot) {
    const PlayerSlot& p = state.Players[slot];
    // Free slots print nothing, and the others keep their own slot number, so the numbers in a
    // report may have gaps.
    if (!p.InUse) continue;
    out << "player " << slot << " name=" << QuoteName(p.Name.View()) << " team=" << int(p.Team)
        << " class=" << int(p.Class) << " x=" << p.X << " y=" << p.Y << " frame=" << int(p.Frame)
        << " bombs=" << int(p.BombsLeft) << " range=" << int(p.Range) << " speed=" << int(p.Speed) << '\n';
  }
  for (int slot = 1; slot <= BombSlotCount; ++slot) {
    const BombSlot& b = state.Bombs[slot];
    if (!b.InUse) continue;
    out << "bomb " << slot << " x=" << b.X << " y=" << b.Y << " fuse=" << b.Fuse
        << " range=" << int(b.Range) << " owner=" << int(b.Owner) << '\n';
  }
  for (int team = 1; team <= TeamCount; ++team)
    out << "flag " << team << " carrier=" << int(state.FlagCarrier[team]) << '\n';
  for (int layer = 1; layer <= LayerCount; ++layer)
    for (int row = 1; row <= MaxAreaSize; ++row)
      for (int column = 1; column <= MaxAreaSize; ++column) {
        const uint8_t now = CellValue(state.Area, layer, column, row);
        const uint8_t before = lastLoaded ? CellValue(*lastLoaded, layer, column, row) : 0;
        // The column is printed before the row although rows are the outer loop; int() makes the
        // stream write the uint8_t as a number, not as a character.
        if (now != before) out << "cell " << layer << ' ' << column << ' ' << row << ' ' << int(now) << '\n';
      }
  out << "games-over " << gamesOver << '\n';
  return out.str();
}

}  // namespace detonia
