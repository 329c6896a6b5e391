// The computer players' choices: bombs only with a way out, no walking into blasts, the same
// words for the same inputs, and nothing a keyboard could not give.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "game/bombs.h"
#include "game/bot_brain.h"
#include "game/players.h"
#include "game/round.h"
#include "game/tick.h"
#include "test_support.h"

namespace detonia {
namespace {

using test::HostFixture;
using test::MakeArea;

constexpr BotLevel Levels[] = {BotLevel::Easy, BotLevel::Normal, BotLevel::Hard};

int PlayerAt(HostFixture& host, int team, int playerClass, int x, int y) {
  const int slot = CreatePlayer(host.State, host.Hooks, "Bot", team, playerClass);
  host.Player(slot).X = static_cast<uint16_t>(x);
  host.Player(slot).Y = static_cast<uint16_t>(y);
  host.Player(slot).Frame = 0;
  return slot;
}

struct Driven {
  int Slot;
  BotLevel Level;
  BotMind Mind{};
  Random Rng{7};
};

// Runs ticks with the brain driving the given players; returns the words given, in order.
std::vector<uint16_t> Drive(HostFixture& host, std::vector<Driven>& bots, int ticks) {
  std::vector<uint16_t> words;
  for (int t = 0; t < ticks; ++t) {
    for (Driven& bot : bots) {
      if (!host.State.Players[bot.Slot].InUse) continue;
      const uint16_t word = ThinkBot(host.State, bot.Slot, bot.Level, bot.Mind, bot.Rng);
      words.push_back(word);
      host.State.Players[bot.Slot].InputWord = word;
    }
    host.Tick();
  }
  return words;
}

// A pocket: the Bomber at (2, 2) next to a crate, walled in unless `open` leaves (2, 3) free.
AreaMap Pocket(bool open) {
  return MakeArea({"######",
                   "#.+..#",
                   open ? "#.####" : "######",
                   open ? "#....#" : "######",
                   "######"},
                  {{2, 2}, {5, 2}});
}

TEST(BotBrain, LaysABombOnlyWithAWayOut) {
  for (const BotLevel level : Levels) {
    for (const bool open : {false, true}) {
      SCOPED_TRACE(testing::Message() << "level " << int(level) << (open ? " open" : " walled in"));
      HostFixture host(Pocket(open));
      std::vector<Driven> bots{{PlayerAt(host, RedTeam, ClassBomber, 40, 40), level}};
      Drive(host, bots, 40);
      bool laid = false;
      for (int b = 1; b <= BombSlotCount; ++b) laid |= host.State.Bombs[b].InUse;
      EXPECT_EQ(laid, open);
      EXPECT_NE(host.Player(bots[0].Slot).Frame, DeadFrame);
    }
  }
}

TEST(BotBrain, SparesATeamMateWithNoWayOut) {
  // A team mate sits in a dead end the bomb would close; an enemy there is fair game.
  const AreaMap area = MakeArea({"#######",
                                 "#.....#",
                                 "#.###.#",
                                 "#.#...#",
                                 "#######"},
                                {{3, 4}, {6, 2}, {2, 2}});
  for (const int mateTeam : {RedTeam, BlueTeam}) {
    SCOPED_TRACE(mateTeam == RedTeam ? "team mate" : "enemy");
    HostFixture host(area);
    const int bomber = PlayerAt(host, RedTeam, ClassBomber, 4 * 40, 3 * 40);  // (5, 4)
    PlayerAt(host, mateTeam, ClassEngineer, 3 * 40, 3 * 40);                // (4, 4)
    BotMind mind;
    Random rng(3);
    const uint16_t word = ThinkBot(host.State, bomber, BotLevel::Hard, mind, rng);
    EXPECT_EQ((word & InputActionOne) != 0, mateTeam == BlueTeam);
  }
}

TEST(BotBrain, KeepsClearOfTheCellANearEnemyCouldBomb) {
  // The way out of a bomb laid at the crate runs through the cell of an enemy Bomber; a bomb
  // it laid there at once would close that way, so the careful levels do not lay. An enemy
  // with no bombs left is no such risk.
  const AreaMap area = MakeArea({"######",
                                 "#...+#",
                                 "#.####",
                                 "#.####",
                                 "#.####",
                                 "#..###",
                                 "######"},
                                {{2, 6}, {3, 6}});
  for (const BotLevel level : {BotLevel::Normal, BotLevel::Hard}) {
    for (const int enemyBombs : {1, 0}) {
      SCOPED_TRACE(testing::Message() << "level " << int(level) << " enemy bombs " << enemyBombs);
      HostFixture host(area);
      const int bomber = PlayerAt(host, RedTeam, ClassBomber, 3 * 40, 1 * 40);  // (4, 2)
      const int enemy = PlayerAt(host, BlueTeam, ClassBomber, 1 * 40, 2 * 40);  // (2, 3)
      host.Player(enemy).BombsLeft = uint8_t(enemyBombs);
      BotMind mind;
      Random rng(3);
      const uint16_t word = ThinkBot(host.State, bomber, level, mind, rng);
      EXPECT_EQ((word & InputActionOne) != 0, enemyBombs == 0);
    }
  }
}

TEST(BotBrain, WalksOutOfABlastAboutToCome) {
  // Nothing to do but stay: the only enemy is walled off. A bomb close to going off, the bot on
  // its arm, aligned or part-way between cells; in the chain cases a second bomb that the first
  // sets off long before its own fuse, which only a bot that foresees chains escapes.
  const AreaMap area = MakeArea({"###########",
                                 "#.......#.#",
                                 "#.......#.#",
                                 "#.......#.#",
                                 "#.......#.#",
                                 "###########"},
                                {{2, 2}, {10, 3}});
  struct Case {
    int X, Y;
    bool Chain;
  };
  const Case cases[] = {{3 * 40, 1 * 40, false}, {3 * 40 + 13, 2 * 40, false}, {1 * 40, 2 * 40 + 20, false},
                        {5 * 40, 1 * 40, true},  {6 * 40 + 7, 2 * 40, true},   {5 * 40, 3 * 40 + 20, true}};
  for (const BotLevel level : Levels) {
    for (const Case& c : cases) {
      if (c.Chain && level == BotLevel::Easy) continue;  // looks one bomb ahead only
      SCOPED_TRACE(testing::Message() << "level " << int(level) << " at " << c.X << "," << c.Y);
      HostFixture host(area);
      const int other = PlayerAt(host, BlueTeam, ClassEngineer, 9 * 40, 2 * 40);
      const int slot = PlayerAt(host, RedTeam, ClassBomber, c.X, c.Y);
      host.Player(slot).BombsLeft = 0;
      PlaceBomb(host.State, host.Hooks, 3 * 40, 2 * 40, uint8_t(other), 3, 14);  // (4, 3)
      if (c.Chain) PlaceBomb(host.State, host.Hooks, 5 * 40, 2 * 40, uint8_t(other), 3, 60);  // (6, 3)
      std::vector<Driven> bots{{slot, level}};
      Drive(host, bots, 150);
      EXPECT_NE(host.Player(slot).Frame, DeadFrame);
      EXPECT_EQ(host.State.Scores[RedTeam].Kills, 0);
    }
  }
}

TEST(BotBrain, WedgedBesideItsOwnBombWalksOutThroughTheCellItOverlaps) {
  // Part-way between cells on its fresh bomb, overlapping two crates: every level must find
  // the way on into a crate's cell and round into (3, 3).
  const AreaMap area = MakeArea({"#######",
                                 "#.+.#.#",
                                 "#+..#.#",
                                 "#...#.#",
                                 "#######"},
                                {{3, 3}, {6, 3}});
  for (const BotLevel level : Levels) {
    SCOPED_TRACE(int(level));
    HostFixture host(area);
    PlayerAt(host, BlueTeam, ClassEngineer, 5 * 40, 1 * 40);
    const int slot = PlayerAt(host, RedTeam, ClassBomber, 50, 50);
    host.Player(slot).BombsLeft = 0;
    PlaceBomb(host.State, host.Hooks, 40, 40, uint8_t(slot), 3, StartFuse);
    std::vector<Driven> bots{{slot, level}};
    Drive(host, bots, 150);
    EXPECT_NE(host.Player(slot).Frame, DeadFrame);
    EXPECT_EQ(host.State.Scores[RedTeam].Kills, 0);
  }
}

TEST(BotBrain, HardDrivesANearEnemyOnlyWhenTheRoundIsSlow) {
  // Open ground, an enemy Bomber with no bombs three cells off, beyond a range of one: no bomb
  // of Hard's can catch it. While the round goes at one death per 400 ticks or faster Hard
  // keeps its bombs; in a slow one, with a bomb to spare, it lays one to drive the enemy.
  struct Case {
    uint32_t Clock;  // ticks it has played
    int Deaths;      // on the scoreboard
    bool Lays;
  };
  const Case cases[] = {{10, 0, false}, {1000, 0, true}, {1000, 2, false}, {1000, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "clock " << c.Clock << " deaths " << c.Deaths);
    HostFixture host(MakeArea({"###########",
                               "#.........#",
                               "#.........#",
                               "#.........#",
                               "#.........#",
                               "#.........#",
                               "###########"},
                              {{2, 2}, {10, 6}}));
    const int bomber = PlayerAt(host, RedTeam, ClassBomber, 3 * 40, 3 * 40);  // (4, 4)
    host.Player(bomber).BombsLeft = 2;
    const int enemy = PlayerAt(host, BlueTeam, ClassBomber, 6 * 40, 3 * 40);  // (7, 4)
    host.Player(enemy).BombsLeft = 0;
    host.State.Scores[BlueTeam].Kills = c.Deaths;
    BotMind mind;
    mind.Clock = c.Clock;
    Random rng(3);
    const uint16_t word = ThinkBot(host.State, bomber, BotLevel::Hard, mind, rng);
    EXPECT_EQ((word & InputActionOne) != 0, c.Lays);
  }
}

TEST(BotBrain, SameInputsGiveTheSameWords) {
  auto play = [] {
    HostFixture host(MakeArea({"#########",
                               "#..+.+..#",
                               "#.#.#.#.#",
                               "#.+...+.#",
                               "#.#.#.#.#",
                               "#..+.+..#",
                               "#########"},
                              {{2, 2}, {8, 6}}));
    std::vector<Driven> bots{{CreatePlayer(host.State, host.Hooks, "A", RedTeam, ClassBomber), BotLevel::Hard},
                             {CreatePlayer(host.State, host.Hooks, "B", BlueTeam, ClassBomber), BotLevel::Easy},
                             {CreatePlayer(host.State, host.Hooks, "C", RedTeam, ClassEngineer), BotLevel::Normal}};
    return Drive(host, bots, 1500);
  };
  const std::vector<uint16_t> first = play();
  EXPECT_EQ(first, play());
}

TEST(BotBrain, GivesOnlyKeyboardWords) {
  for (const BotLevel level : {BotLevel::Random, BotLevel::Easy, BotLevel::Normal, BotLevel::Hard}) {
    SCOPED_TRACE(int(level));
    HostFixture host(MakeArea({"#########",
                               "#...+...#",
                               "#.#.#.#.#",
                               "#.+...+.#",
                               "#.#.#.#.#",
                               "#...+...#",
                               "#########"},
                              {{2, 2}, {8, 6}}));
    host.State.Settings.FlagsEnabled = true;
    host.State.Settings.ScoreEnabled = true;
    host.State.Settings.KillsLimit = 100000;  // no game over: the same players all along
    std::vector<Driven> bots;
    for (int i = 0; i < 4; ++i)
      bots.push_back({CreatePlayer(host.State, host.Hooks, "Bot", i % 2 + 1, i < 2 ? ClassBomber : ClassEngineer), level});
    for (int t = 0; t < 2000; ++t) {
      for (Driven& bot : bots) {
        const PlayerSlot& p = host.State.Players[bot.Slot];
        const uint16_t word = ThinkBot(host.State, bot.Slot, bot.Level, bot.Mind, bot.Rng);
        ASSERT_EQ(word & ~InputKeyBits, 0) << "tick " << t;
        if (p.Frame == DeadFrame) {
          ASSERT_EQ(word, InputActionOne) << "tick " << t;
        }
        if (p.Frame >= FirstAppearingFrame && level != BotLevel::Random) {
          ASSERT_EQ(word, 0) << "tick " << t;
        }
        host.State.Players[bot.Slot].InputWord = word;
      }
      host.Tick();
    }
    for (const Driven& bot : bots) EXPECT_TRUE(host.State.Players[bot.Slot].InUse);
  }
  BotMind mind;
  Random rng(1);
  GameState empty;
  EXPECT_EQ(ThinkBot(empty, 0, BotLevel::Hard, mind, rng), 0);
  EXPECT_EQ(ThinkBot(empty, 9, BotLevel::Hard, mind, rng), 0);
  EXPECT_EQ(ThinkBot(empty, 3, BotLevel::Hard, mind, rng), 0);
}

TEST(BotBrain, EngineerClaimsOutwardFromItsTerritory) {
  HostFixture host;
  host.State.Settings.ScoreEnabled = false;
  std::vector<Driven> bots{{CreatePlayer(host.State, host.Hooks, "E", RedTeam, ClassEngineer), BotLevel::Normal}};
  Drive(host, bots, 600);
  EXPECT_GE(host.State.Scores[RedTeam].Place, 5);
}

TEST(BotBrain, CarriesAFlagHome) {
  // Flags on: a lone Hard Bomber fetches Blue's flag and brings it to its own base while
  // Blue's only player waits in an alcove.
  HostFixture host(MakeArea({"#########",
                             "#.......#",
                             "#.#.#.#.#",
                             "#.......#",
                             "#######.#",
                             "#######.#",
                             "#########"},
                            {{2, 2}, {8, 4}}));
  host.State.Settings.FlagsEnabled = true;
  host.State.Settings.KillsLimit = 100;
  std::vector<Driven> bots{{CreatePlayer(host.State, host.Hooks, "R", RedTeam, ClassBomber), BotLevel::Hard}};
  PlayerAt(host, BlueTeam, ClassEngineer, 7 * 40, 5 * 40);
  Drive(host, bots, 800);
  EXPECT_GE(host.State.Scores[BlueTeam].Kills, 10);
}

}  // namespace
}  // namespace detonia
