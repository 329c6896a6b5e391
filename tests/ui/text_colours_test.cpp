// Every text the window and its dialogs colour must read against its background: WCAG AA, a
// contrast of at least 4.5:1, for the table the widgets take their colours from and for what
// the widgets themselves hold. Each team keeps its hue.
#include <gtest/gtest.h>

#include <QColor>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "game/constants.h"
#include "game/scores.h"
#include "ui/dialogs/computer_player_dialog.h"
#include "ui/dialogs/create_player_dialog.h"
#include "ui/dialogs/game_over_dialog.h"
#include "ui/main_window.h"
#include "ui/view/text_colours.h"
#include "ui/ui_test_support.h"

namespace detonia {
namespace {

constexpr double AA = 4.5;

Rgb Of(const QColor& c) {
  return {static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue())};
}

double Contrast(const QColor& a, const QColor& b) { return ContrastRatio(Of(a), Of(b)); }

TEST(TextColours, TheFormulaKnowsItsEnds) {
  EXPECT_NEAR(Contrast(Qt::black, Qt::white), 21.0, 1e-9);
  EXPECT_NEAR(Contrast(Qt::white, Qt::white), 1.0, 1e-9);
  EXPECT_NEAR(Contrast(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);  // the classic borderline grey
  EXPECT_NEAR(Contrast(Qt::white, QColor(0x76, 0x76, 0x76)), 4.54, 0.01);
  EXPECT_LT(Contrast(QColor(0, 0, 255), Qt::black), AA) << "pure blue on black is what failed";
  EXPECT_LT(Contrast(QColor(255, 255, 0), QColor(236, 236, 236)), AA) << "and yellow on light grey";
}

TEST(TextColours, EveryPairInTheTableMeetsAA) {
  ASSERT_FALSE(TextColours().empty());
  for (const TextOnBackground& pair : TextColours())
    EXPECT_GE(Contrast(ToColour(pair.Text), ToColour(pair.Background)), AA) << pair.Where;
}

// Blue stays blue and Yellow yellow, whether on black or on the light panels.
TEST(TextColours, EachTeamKeepsItsHue) {
  struct Case {
    int Team;
    int Hue;  // degrees
  };
  for (const Case c : {Case{RedTeam, 0}, {BlueTeam, 225}, {YellowTeam, 50}, {GreenTeam, 120}})
    for (const Rgb rgb : {TeamOnDark(c.Team), TeamOnLight(c.Team)}) {
      const QColor colour = ToColour(rgb);
      const int away = std::abs(colour.hue() - c.Hue) % 360;
      EXPECT_LE(std::min(away, 360 - away), 30) << "team " << c.Team << " " << colour.name().toStdString();
      EXPECT_GE(colour.saturation(), 128) << "team " << c.Team << " " << colour.name().toStdString();
    }
}

// A label's or button's text against the background it is drawn on: its nearest ancestor
// that fills its own background.
void ExpectReadable(const QWidget* text, const std::string& where) {
  const QWidget* back = text->parentWidget();
  while (back && !back->autoFillBackground()) back = back->parentWidget();
  ASSERT_NE(back, nullptr) << where;
  const QColor foreground = text->palette().color(QPalette::Active, QPalette::WindowText);
  const QColor background = back->palette().color(QPalette::Active, QPalette::Window);
  EXPECT_GE(Contrast(foreground, background), AA)
      << where << ": " << foreground.name().toStdString() << " on " << background.name().toStdString();
}

TEST(TextColours, TheDialogsTeamButtonsReadOnTheirPanels) {
  CreatePlayerDialog create;
  ComputerPlayerDialog bot;
  for (int team = 1; team <= TeamCount; ++team) {
    ExpectReadable(Child<QRadioButton>(create, ("RadioButton" + std::to_string(team)).c_str()), "Create player");
    ExpectReadable(Child<QRadioButton>(bot, ("BotTeam" + std::to_string(team)).c_str()), "Add computer player");
  }
  for (const char* name : {"RadioButton5", "RadioButton6"}) ExpectReadable(Child<QRadioButton>(create, name), name);
  for (const char* name : {"BotBomber", "BotEngineer"}) ExpectReadable(Child<QRadioButton>(bot, name), name);
}

TEST(TextColours, GameOverRowsReadOnBlack) {
  GameOverDialog dialog;
  dialog.SetRanking({{
      {RedTeam, "Red team", "1", true},
      {BlueTeam, "Blue team", "2", true},
      {YellowTeam, "Yellow team", "3", true},
      {GreenTeam, "Green team", "4", true},
  }});
  for (int label = 1; label <= 2 * TeamCount; ++label)
    ExpectReadable(Child<QLabel>(dialog, ("Label" + std::to_string(label)).c_str()), "Label" + std::to_string(label));
}

TEST(TextColours, TheScorePanelReadsOnBlack) {
  StartOptions quiet;
  quiet.Sound = false;
  quiet.Joystick = false;
  MainWindow window(quiet);
  const auto labels = window.Client()->findChildren<QLabel*>();
  ASSERT_GE(labels.size(), 4 + 3 + 12 + 1);
  for (QLabel* label : labels) {
    label->ensurePolished();
    ExpectReadable(label, label->text().toStdString());
  }
}

}  // namespace
}  // namespace detonia
