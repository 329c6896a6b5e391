// What the editor offers and says of each cell code: the palette's codes per layer and each
// code's meaning, from the game's code tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace detonia {

// The codes the palette shows for a layer (1..4): those with a picture and a use in a map.
// The bombs of a running game (block codes 1 and 107) are left out.
std::vector<uint8_t> PaletteCodes(int layer);

// "Indestructible block", "Territory of Red", ...: what the game makes of the code.
std::string CodeMeaning(int layer, int code);

// Whether the atlas has a picture for the code on that layer.
bool CodeHasPicture(int layer, int code);

// "Red", "Blue", "Yellow", "Green".
std::string TeamTitle(int team);

// "Ground", "Blocks", "Spare", "Bonus".
std::string LayerTitle(int layer);

}  // namespace detonia
