/*
 * Turns the players' input into changes of the round: flags, bombs, territory, buildings and
 * bonuses. PlayerStep goes through the slots in order and runs the single steps for each living
 * player, with movement last. A step finds the player's cell with CentreCell, returns early when a
 * condition fails, and otherwise changes the state and passes the change on through the hooks.
 * Claiming and building share one cooldown and are paid from the team's score. GrowBuildings,
 * MineBonuses and RandomBonus work on the area instead of a player; the last two lay the bonuses
 * that BonusStep collects.
 */
#include "game/actions.h"

#include "game/area_map.h"
#include "game/bombs.h"
#include "game/cues.h"
#include "game/flag_carriers.h"
#include "game/game_hooks.h"
#include "game/game_state.h"
#include "game/players.h"
#include "game/scores.h"
#include "game/send.h"

namespace detonia {

namespace {

// Teams count from 1, while the base arrays start at 0.
bool IsBaseOf(const AreaMap& area, int team, const Cell& cell) {
  return area.BaseX[team - 1] == cell.Column && area.BaseY[team - 1] == cell.Row;
}

// With scoring off everything is affordable. With it on, a score equal to the cost is enough and
// leaves 0.
bool CanAfford(const GameState& state, int team, int cost) {
  return !state.Settings.ScoreEnabled || state.Scores[team].Score >= cost;
}

// Does not check the balance itself, so CanAfford has to be asked first.
void Pay(GameState& state, GameHooks& hooks, int team, int cost) {
  if (!state.Settings.ScoreEnabled) return;
  state.Scores[team].Score -= cost;
  UpdateScores(state, hooks);
}

}  // namespace

// FlagCarrier[team] holds the slot carrying that team's flag, and 0 means the flag is at home.
// Slots count from 1, so 0 is free for this.
void FlagStep(GameState& state, GameHooks& hooks, int slot) {
  const int team = state.Players[slot].Team;
  const Cell here = CentreCell(state, slot);
  for (int base = 1; base <= TeamCount; ++base) {
    if (!IsBaseOf(state.Area, base, here)) continue;
    if (base != team && state.FlagCarrier[base] == 0) {
      state.FlagCarrier[base] = static_cast<uint8_t>(slot);
      SendFlagCarriers(state, hooks);
    }
    // Home with its own flag at home: every flag carried scores ten against its team.
    if (base == team && state.FlagCarrier[team] == 0) {
      // One player can carry several flags, so all teams are looked through and each flag brought
      // home counts separately. With two flags, two teams get 10 added to their Kills.
      for (int lost = 1; lost <= TeamCount; ++lost) {
        if (state.FlagCarrier[lost] != slot) continue;
        state.FlagCarrier[lost] = 0;
        SendFlagCarriers(state, hooks);
        state.Scores[lost].Kills += 10;
        UpdateScores(state, hooks);
      }
    }
  }
  // Meeting the carrier of the own flag sends it home.
  for (int other = 1; other <= PlayerSlotCount; ++other) {
    if (other == slot || !state.Players[other].InUse) continue;
    if (state.FlagCarrier[team] == other && CentreCell(state, other) == here) {
      state.FlagCarrier[team] = 0;
      SendFlagCarriers(state, hooks);
    }
  }
}

void BomberStep(GameState& state, GameHooks& hooks, int slot) {
  PlayerSlot& player = state.Players[slot];
  if (player.Class != ClassBomber || !(player.InputWord & InputActionOne)) return;
  const Cell here = CentreCell(state, slot);
  const uint8_t block = CellInArea(state.Area, BlockLayer, here.Column, here.Row);
  // A mine does not stop a bomb, any other block does. The free bomb slot is checked before
  // BombsLeft goes down, so a full bomb table costs the player nothing.
  if ((block != BlockFree && block != BlockMine) || player.BombsLeft == 0 || FreeBombSlot(state) == 0)
    return;
  --player.BombsLeft;
  // Cells count from 1 and pixels from 0: column 3 starts at 2 * CellPixels. The bomb thus sits on
  // the cell's corner, wherever in the cell the player stands.
  PlaceBomb(state, hooks, (here.Column - 1) * CellPixels, (here.Row - 1) * CellPixels,
            static_cast<uint8_t>(slot), player.Range, player.Fuse);
}

// Uses the same input bit as BomberStep; the class decides which of the two acts.
void ClaimStep(GameState& state, GameHooks& hooks, int slot) {
  PlayerSlot& player = state.Players[slot];
  if (player.Class != ClassEngineer || player.Cooldown != 0 || !(player.InputWord & InputActionOne))
    return;
  const int team = player.Team;
  const uint8_t own = TerritoryOf(team);
  const AreaMap& area = state.Area;
  const Cell here = CentreCell(state, slot);
  if (CellInArea(area, GroundLayer, here.Column, here.Row) == own) return;
  if (!CanAfford(state, team, state.Settings.PlaceCost)) return;
  // The bounds are tested first because a neighbour of an edge cell can lie outside the area.
  auto ownAt = [&](int column, int row) {
    return IsInsideArea(area, column, row) && CellValue(area, GroundLayer, column, row) == own;
  };
  // Territory grows only from a side neighbour, not a diagonal one. The team's base cell is
  // exempt, so a team without territory has a place to begin.
  const bool touches = ownAt(here.Column + 1, here.Row) || ownAt(here.Column - 1, here.Row) ||
                       ownAt(here.Column, here.Row + 1) || ownAt(here.Column, here.Row - 1) ||
                       IsBaseOf(area, team, here);
  if (!touches) return;
  PlayCue(state, hooks, Cue::Place);
  Pay(state, hooks, team, state.Settings.PlaceCost);
  SetCell(state, hooks, GroundLayer, here.Column, here.Row, own);
  player.Cooldown = state.Settings.ActionDelay;
}

// Runs after ClaimStep in the same tick and shares its cooldown: with both inputs held, a claim
// that sets a non-zero delay keeps this step from building.
void BuildStep(GameState& state, GameHooks& hooks, int slot) {
  PlayerSlot& player = state.Players[slot];
  if (player.Class != ClassEngineer || player.Cooldown != 0 || !(player.InputWord & InputActionTwo))
    return;
  const Cell here = CentreCell(state, slot);
  if (CellInArea(state.Area, BlockLayer, here.Column, here.Row) != BlockFree) return;
  if (!CanAfford(state, player.Team, state.Settings.BuildCost)) return;
  PlayCue(state, hooks, Cue::Build);
  Pay(state, hooks, player.Team, state.Settings.BuildCost);
  SetCell(state, hooks, BlockLayer, here.Column, here.Row, BlockBuildingStage1);
  player.Cooldown = state.Settings.ActionDelay;
}

// BonusScore falls to the default because it belongs to the team, not the player; BonusStep
// credits it. A speed bonus at MaxSpeed has no effect but is still used up.
void GainBonus(PlayerSlot& player, uint8_t bonus) {
  switch (bonus) {
    case BonusBomb: ++player.BombsLeft; break;
    case BonusRange: ++player.Range; break;
    case BonusSpeed:
      if (player.Speed < MaxSpeed) ++player.Speed;
      break;
    default: break;
  }
}

void BonusStep(GameState& state, GameHooks& hooks, int slot) {
  PlayerSlot& player = state.Players[slot];
  const Cell here = CentreCell(state, slot);
  const uint8_t bonus = CellInArea(state.Area, BonusLayer, here.Column, here.Row);
  const uint8_t ground = CellInArea(state.Area, GroundLayer, here.Column, here.Row);
  // Territory codes form one range from team 1 to TeamCount. Ground outside that range belongs to
  // nobody, and bonuses on it are open to every team.
  const bool foreignTerritory =
      ground >= TerritoryOf(1) && ground <= TerritoryOf(TeamCount) && ground != TerritoryOf(player.Team);
  if (bonus == NoBonus || foreignTerritory) return;
  PlayCue(state, hooks, Cue::Take);
  hooks.Display().BonusTaken(here.Column, here.Row, bonus);
  GainBonus(player, bonus);
  if (bonus == BonusScore) {
    state.Scores[player.Team].Score += state.Settings.ScoreBonus;
    UpdateScores(state, hooks);
  }
  // Without clearing the cell, a player standing still would take the same bonus again every tick.
  SetCell(state, hooks, BonusLayer, here.Column, here.Row, NoBonus);
}

void GrowBuildings(GameState& state, GameHooks& hooks) {
  ForEachAreaCell(state.Area, [&](int column, int row) {
    const uint8_t code = CellValue(state.Area, BlockLayer, column, row);
    // Adding 1 relies on the three stage codes being consecutive. The finished building has its
    // own assignment, so its code need not follow them. A new building needs three calls: stage 2,
    // stage 3, finished.
    if (code == BlockBuildingStage1 || code == BlockBuildingStage2)
      SetCell(state, hooks, BlockLayer, column, row, static_cast<uint8_t>(code + 1));
    else if (code == BlockBuildingStage3)
      SetCell(state, hooks, BlockLayer, column, row, BlockFinishedBuilding);
  });
}

void MineBonuses(GameState& state, GameHooks& hooks) {
  ForEachAreaCell(state.Area, [&](int column, int row) {
    if (CellValue(state.Area, BlockLayer, column, row) != BlockMine ||
        CellValue(state.Area, BonusLayer, column, row) != NoBonus)
      return;
    // Drawn only for mines without a bonus, so the number of draws taken from state.Rng depends on
    // the map.
    const int draw = state.Rng.Between(0, 99);
    // 31 in 100 nothing (the cell is written all the same), 20 score, 20 bomb, 20 range, 9 speed.
    const uint8_t bonus = draw <= 30   ? NoBonus
                          : draw <= 50 ? BonusScore
                          : draw <= 70 ? BonusBomb
                          : draw <= 90 ? BonusRange
                                       : BonusSpeed;
    SetCell(state, hooks, BonusLayer, column, row, bonus);
  });
}

void RandomBonus(GameState& state, GameHooks& hooks) {
  const AreaMap& area = state.Area;
  if (area.Width == 0 || area.Height == 0) return;
  // Limits the search, which would not end on a map without a free block cell; after 1024 misses
  // no bonus is laid.
  constexpr int Tries = 1024;
  for (int attempt = 0; attempt < Tries; ++attempt) {
    const int column = state.Rng.Between(1, AreaColumns(area));
    const int row = state.Rng.Between(1, AreaRows(area));
    if (CellValue(area, BlockLayer, column, row) != BlockFree) continue;
    const int draw = state.Rng.Between(0, 99);
    // Gives 51 in 100 bomb, 30 range and 19 speed: a draw of 50 is a bomb, 51 a range, 81 a speed.
    // Only the block layer was checked, so a bonus already lying there is replaced.
    const uint8_t bonus = draw <= 50 ? BonusBomb : draw <= 80 ? BonusRange : BonusSpeed;
    SetCell(state, hooks, BonusLayer, column, row, bonus);
    return;
  }
}

void PlayerStep(GameState& state, GameHooks& hooks) {
  for (int slot = 1; slot <= PlayerSlotCount; ++slot) {
    PlayerSlot& player = state.Players[slot];
    if (!player.InUse) continue;
    if (player.InputWord & InputLeave) {
      RemovePlayer(state, hooks, slot);
      continue;
    }
    // A dead player comes back by pressing the first action, placed at the base of the team.
    if ((player.InputWord & InputActionOne) && player.Frame == DeadFrame) {
      player.X = BasePixel(state.Area.BaseX[player.Team - 1]);
      player.Y = BasePixel(state.Area.BaseY[player.Team - 1]);
      player.Frame = FirstAppearingFrame;
    }
    if (player.Frame >= DeadFrame) continue;
    // The actions use the position from before this tick's movement.
    if (state.Settings.FlagsEnabled) FlagStep(state, hooks, slot);
    BomberStep(state, hooks, slot);
    ClaimStep(state, hooks, slot);
    BuildStep(state, hooks, slot);
    BonusStep(state, hooks, slot);
    MovePlayer(state, slot);
  }
}

}  // namespace detonia
