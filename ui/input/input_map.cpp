/*
 * Picks six logical inputs for each local player through a table and packs them into that player's
 * input word.
 */
#include "ui/input/input_map.h"

#include "game/constants.h"

namespace detonia {

uint16_t KeyWordFromLogicalInputs(const LogicalInputs& inputs, int localPlayer) {
  struct Source {
    int Input;
    uint16_t Bit;
  };
  static constexpr Source PlayerOne[] = {{LogicalUp, InputUp},
                                         {LogicalDown, InputDown},
                                         {LogicalRight, InputRight},
                                         {LogicalLeft, InputLeft},
                                         {LogicalButton(1), InputActionOne},
                                         {LogicalButton(2), InputActionTwo}};
  static constexpr Source PlayerTwo[] = {{LogicalButton(10), InputUp},
                                         {LogicalButton(11), InputDown},
                                         {LogicalButton(12), InputRight},
                                         {LogicalButton(13), InputLeft},
                                         {LogicalButton(14), InputActionOne},
                                         {LogicalButton(15), InputActionTwo}};
  uint16_t word = 0;
  // Both tables must have the same length, or the conditional would not yield an array to loop
  // over. Any localPlayer other than 1 reads PlayerTwo. With buttons 10 and 14 held, inputs 13 and
  // 17 are set and the word is InputUp | InputActionOne.
  for (const Source& source : localPlayer == 1 ? PlayerOne : PlayerTwo)
    if (inputs[source.Input]) word |= source.Bit;
  return word;
}

LocalKeys LocalKeysFromLogicalInputs(const LogicalInputs& inputs) {
  LocalKeys keys{};
  // Players count from 1, so the loop starts there.
  for (int local = 1; local <= LocalPlayerCount; ++local) keys[local] = KeyWordFromLogicalInputs(inputs, local);
  return keys;
}

}  // namespace detonia
