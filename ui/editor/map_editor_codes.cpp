/*
 * Tells which cell codes the palette offers on a layer, whether a code has a picture, and what it
 * means in words. The picture column follows from the code: a ground code is the column itself, a
 * block code drops its hundreds, and a bonus code is shifted by an offset. CodeMeaning joins a
 * per-layer text with the answer of CodeHasPicture. PaletteCodes and CodeHasPicture spell out
 * their ranges separately, so a change to one usually needs the other checked. An unknown layer
 * gives an empty result or false.
 */
#include "ui/editor/map_editor_codes.h"

#include "game/constants.h"

namespace detonia {

namespace {

// The atlas has columns 0..17; a code drawn at a column beyond shows nothing.
constexpr int LastAtlasColumn = 17;
// Bonus codes 1 to 4 land on columns 14 to 17; code 5 would need column 18 and has no picture.
constexpr int BonusColumnOffset = 13;
constexpr int SparePaletteCodes = 10;
const char* const TeamNames[TeamCount] = {"Red", "Blue", "Yellow", "Green"};

// Both ends are included. The counter is an int, so even a last of 255 ends the loop instead of
// wrapping to 0.
void AddRange(std::vector<uint8_t>& codes, int first, int last) {
  for (int code = first; code <= last; ++code) codes.push_back(static_cast<uint8_t>(code));
}

std::string GroundMeaning(int code) {
  if (code == 0) return "No floor tile";
  // Code 10 is team 1 and code 13 is team 4.
  if (code >= 10 && code <= 13) return "Territory of " + TeamTitle(code - 9);
  return "Floor tile";
}

// The order of the tests matters: each range takes what the lines above left over, so a single
// code has to be tested before the range that contains it. Code 203 reaches the stage line and
// gives stage 3.
std::string BlockMeaning(int code) {
  if (code == BlockFree) return "Free floor";
  if (code == BlockBombOnFloor) return "A bomb on free floor (only a running game has it)";
  if (code <= 99) return "Destructible block";
  if (code == 100) return "Destructible block, invisible";
  if (code == BlockFinishedBuilding) return "Finished building: three blasts break it";
  if (code == BlockDamagedBuilding) return "Damaged building";
  if (code == BlockBombOnMine) return "A bomb on a mine cell (only a running game has it)";
  if (code <= 199) return "Indestructible block";
  if (code == BlockMine) return "Mine cell: grows bonuses while mines are on";
  if (code <= 203) return "Building under construction, stage " + std::to_string(code - 200);
  return "Walkable, stops the flames";
}

std::string BonusMeaning(int code) {
  switch (code) {
    case 0:
      return "No bonus";
    case BonusBomb:
      return "Bonus: one bomb more";
    case BonusRange:
      return "Bonus: a longer blast";
    case BonusSpeed:
      return "Bonus: more speed";
    case BonusScore:
      return "Bonus: score";
    default:
      return "Taken like a bonus, with no effect";
  }
}

}  // namespace

std::vector<uint8_t> PaletteCodes(int layer) {
  std::vector<uint8_t> codes;
  switch (layer) {
    case GroundLayer:
      AddRange(codes, 0, LastAtlasColumn);
      break;
    case BlockLayer:
      codes.push_back(BlockFree);
      AddRange(codes, 2, LastAtlasColumn);
      // Code 100 is offered although CodeHasPicture denies it a picture, since an invisible block
      // is of use in a map.
      AddRange(codes, 100, 106);
      AddRange(codes, 108, 100 + LastAtlasColumn);
      AddRange(codes, 200, 200 + LastAtlasColumn);
      break;
    case SpareLayer:
      AddRange(codes, 0, SparePaletteCodes - 1);
      break;
    case BonusLayer:
      AddRange(codes, 0, LastAtlasColumn - BonusColumnOffset);
      break;
    default:
      break;
  }
  return codes;
}

bool CodeHasPicture(int layer, int code) {
  switch (layer) {
    case GroundLayer:
      return code >= 1 && code <= LastAtlasColumn;
    case BlockLayer:
      if (code >= 2 && code <= 99) return code <= LastAtlasColumn;
      if (code == BlockBombOnMine || code == BlockMine) return true;  // as a mine cell
      // 117 gives column 17 and has a picture; 150 gives column 50 and has none.
      if (code >= 101 && code <= 199) return code - 100 <= LastAtlasColumn;
      if (code >= 201) return code - 200 <= LastAtlasColumn;
      return false;
    case BonusLayer:
      return code >= 1 && code + BonusColumnOffset <= LastAtlasColumn;
    default:
      return false;
  }
}

std::string CodeMeaning(int layer, int code) {
  std::string meaning;
  switch (layer) {
    case GroundLayer:
      meaning = GroundMeaning(code);
      break;
    case BlockLayer:
      meaning = BlockMeaning(code);
      break;
    case SpareLayer:
      // Returns at once, so spare codes do not get the "(no picture)" ending.
      return "Spare code: kept in the map, the game does not use it";
    case BonusLayer:
      meaning = BonusMeaning(code);
      break;
    default:
      return {};
  }
  // Codes that are expected to show nothing, or whose text says so, get no ending. Block code 50
  // does: "Destructible block (no picture)".
  const bool invisible = (layer == GroundLayer || layer == BonusLayer) && code == 0;
  if (!invisible && !(layer == BlockLayer && (code == BlockFree || code == BlockBombOnFloor || code == 100)) &&
      !CodeHasPicture(layer, code))
    meaning += " (no picture)";
  return meaning;
}

// Teams count from 1; any other number gives an empty text instead of reading outside TeamNames.
std::string TeamTitle(int team) { return team >= 1 && team <= TeamCount ? TeamNames[team - 1] : ""; }

std::string LayerTitle(int layer) {
  switch (layer) {
    case GroundLayer:
      return "Ground";
    case BlockLayer:
      return "Blocks";
    case SpareLayer:
      return "Spare";
    case BonusLayer:
      return "Bonus";
    default:
      return {};
  }
}

}  // namespace detonia
