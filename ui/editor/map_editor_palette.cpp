/*
 * Lets the user choose what the mouse does on the map: paint a code on a layer, or place or remove
 * a base. The buttons, the code box and picks made on the map all end in ChooseCode or in the team
 * buttons, and ToolChanged then tells listeners to fetch the new state with Tool. Each layer
 * remembers its own code, so changing pages changes the tool as well. The button pictures are made
 * once, during construction, with the game's own drawing code.
 */
#include "ui/editor/map_editor_palette.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "game/area_map.h"
#include "game/game_state.h"
#include "ui/view/frame_drawing.h"
#include "ui/editor/map_editor_codes.h"
#include "ui/view/qt_draw_target.h"

namespace detonia {

namespace {

constexpr int ButtonColumns = 5;
constexpr int Cell = MapEditorView::CellSize;
constexpr int FlagRow = 10;
const char* const TeamCaptions[TeamCount] = {"&Red base", "&Blue base", "&Yellow base", "&Green base"};

// One cell as the game draws it, over a plain floor where the code would otherwise stand on
// black; a spare code, which the game never draws, as its number.
class CellPictures {
 public:
  // The area is a single cell, and every picture is drawn from that cell at (1, 1).
  CellPictures() : state_(std::make_unique<GameState>()) {
    state_->Settings.MinesEnabled = true;
    state_->Area.Width = state_->Area.Height = 1;
    QImage blank(Cell, Cell, QImage::Format_RGB32);
    blank.fill(Qt::black);
    target_.Initialize(LoadAtlas(), blank);
    target_.Fit(Cell, Cell);
  }

  // All three drawn layers are written on each call, so nothing remains from the picture before.
  // Block code 2, for example, is drawn with ground 1 below it and bonus 0.
  QImage Of(int layer, int code) {
    if (layer == SpareLayer) return Number(code);
    AreaMap& area = state_->Area;
    CellRef(area, GroundLayer, 1, 1) = layer == GroundLayer ? static_cast<uint8_t>(code) : 1;
    CellRef(area, BlockLayer, 1, 1) = layer == BlockLayer ? static_cast<uint8_t>(code) : 0;
    CellRef(area, BonusLayer, 1, 1) = layer == BonusLayer ? static_cast<uint8_t>(code) : 0;
    target_.Fit(Cell, Cell);
    DrawGround(*state_, target_);
    // The target is drawn over by the next call, so the caller gets a copy of its own.
    return target_.Ground().copy();
  }

  // The flag goes onto the view after the floor has been copied there. Each team's pictures start
  // three columns after the last team's, so team 3 uses column 6. Team 0 stands for the remover.
  QPixmap Flag(int team) {
    target_.Fit(Cell, Cell);
    CellRef(state_->Area, GroundLayer, 1, 1) = 1;
    CellRef(state_->Area, BlockLayer, 1, 1) = 0;
    CellRef(state_->Area, BonusLayer, 1, 1) = 0;
    DrawGround(*state_, target_);
    target_.CopyGroundToView();
    if (team != 0) target_.PutPicture(0, 0, FlagRow, (team - 1) * 3);
    QImage picture = target_.View().copy();
    if (team == 0) {  // the remover: a struck-out cell
      QPainter painter(&picture);
      painter.setPen(QPen(QColor(230, 30, 30), 4));
      painter.drawLine(6, 6, Cell - 6, Cell - 6);
      painter.drawLine(Cell - 6, 6, 6, Cell - 6);
    }
    return QPixmap::fromImage(picture);
  }

 private:
  static QImage Number(int code) {
    QImage picture(Cell, Cell, QImage::Format_RGB32);
    picture.fill(QColor(50, 50, 60));
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    painter.drawText(picture.rect(), Qt::AlignCenter, QString::number(code));
    return picture;
  }

  std::unique_ptr<GameState> state_;
  QtDrawTarget target_;
};

QToolButton* PictureButton(QWidget* parent, const QPixmap& picture, const QString& tip) {
  auto* button = new QToolButton(parent);
  button->setIcon(picture);
  button->setIconSize(QSize(Cell, Cell));
  button->setCheckable(true);
  button->setAutoRaise(true);
  button->setToolTip(tip);
  return button;
}

}  // namespace

MapEditorPalette::MapEditorPalette(QWidget* parent) : QWidget(parent) {
  setObjectName("Palette");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pages_ = new QTabWidget(this);
  pages_->setObjectName("LayerPages");
  pages_->setUsesScrollButtons(false);
  CellPictures pictures;
  for (int layer = 1; layer <= LayerCount; ++layer) {
    auto* page = new QWidget(pages_);
    auto* grid = new QGridLayout(page);
    grid->setSpacing(2);
    // The group is stored under the layer's number, so slot 0 stays null.
    codeButtons_[layer] = new QButtonGroup(page);
    codeButtons_[layer]->setExclusive(true);
    int index = 0;
    // Code 0 drawn on this layer is the measure for finding codes that have no picture of their
    // own.
    const QImage blank = pictures.Of(layer, 0);
    for (const uint8_t code : PaletteCodes(layer)) {
      const QImage picture = pictures.Of(layer, code);
      // A code whose atlas cell is empty would be a button that looks like code 0; the code
      // box still reaches it.
      if (code != 0 && layer != SpareLayer && picture == blank) continue;
      const QString tip = QString("%1 %2: %3")
                              .arg(QString::fromStdString(LayerTitle(layer)))
                              .arg(code)
                              .arg(QString::fromStdString(CodeMeaning(layer, code)));
      QToolButton* button = PictureButton(page, QPixmap::fromImage(picture), tip);
      button->setObjectName(QString("Code_%1_%2").arg(layer).arg(code));
      // The button's id in the group is the code itself, which is what idClicked delivers and what
      // ChooseCode looks up.
      codeButtons_[layer]->addButton(button, code);
      grid->addWidget(button, index / ButtonColumns, index % ButtonColumns);
      // Skipped codes do not count, so the grid has no holes: index 7 lands in row 1, column 2.
      ++index;
    }
    // An empty row after the last one takes the spare height, which keeps the buttons together at
    // the top.
    grid->setRowStretch(grid->rowCount(), 1);
    connect(codeButtons_[layer], &QButtonGroup::idClicked, this, [this, layer](int code) { ChooseCode(layer, code); });
    pages_->addTab(page, QString::fromStdString(LayerTitle(layer)));
  }
  // The other layers start with code 0 from the array's initialization.
  codes_[GroundLayer] = 1;
  codes_[BlockLayer] = 2;

  auto* bases = new QWidget(pages_);
  auto* baseLayout = new QVBoxLayout(bases);
  teamButtons_ = new QButtonGroup(bases);
  // One pass more than there are teams: the last one gets id 0 and makes the remover, which so
  // stands below the teams.
  for (int team = 1; team <= TeamCount + 1; ++team) {
    const int id = team <= TeamCount ? team : 0;
    QToolButton* button = PictureButton(bases, pictures.Flag(id), {});
    button->setText(id != 0 ? TeamCaptions[id - 1] : "Re&move a base");
    button->setToolTip(id != 0 ? QString("Click a cell to put the base there; a base is where its team starts "
                                         "and where its flag stands")
                               : QString("Click a base to take its team out of the map"));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setObjectName(id != 0 ? QString("Base_%1").arg(id) : QString("RemoveBase"));
    teamButtons_->addButton(button, id);
    baseLayout->addWidget(button);
  }
  baseLayout->addStretch(1);
  // The group is exclusive, so from here on one button is always checked and Tool finds a valid
  // id.
  teamButtons_->button(1)->setChecked(true);
  connect(teamButtons_, &QButtonGroup::idClicked, this, [this](int) { emit ToolChanged(); });
  pages_->addTab(bases, "Bases");
  layout->addWidget(pages_);

  auto* codeRow = new QHBoxLayout;
  auto* codeLabel = new QLabel("&Code:", this);
  code_ = new QSpinBox(this);
  code_->setObjectName("CodeSpin");
  code_->setRange(0, 255);
  codeLabel->setBuddy(code_);
  codeRow->addWidget(codeLabel);
  codeRow->addWidget(code_, 1);
  layout->addLayout(codeRow);
  meaning_ = new QLabel(this);
  meaning_->setObjectName("CodeMeaning");
  meaning_->setWordWrap(true);
  meaning_->setMinimumHeight(2 * meaning_->fontMetrics().lineSpacing());
  meaning_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  layout->addWidget(meaning_);
  // The bases page gives a layer above LayerCount, for which the code box means nothing.
  connect(code_, &QSpinBox::valueChanged, this, [this](int code) {
    const int layer = pages_->currentIndex() + 1;
    if (layer <= LayerCount) ChooseCode(layer, code);
  });
  // Connected only now because adding the first tab already changes the current page, and ShowCode
  // needs code_ and meaning_ to exist.
  connect(pages_, &QTabWidget::currentChanged, this, [this] {
    ShowCode();
    emit ToolChanged();
  });
  // setChecked does not emit idClicked, so marking the starting codes does not run ChooseCode.
  for (int layer = 1; layer <= LayerCount; ++layer)
    if (QAbstractButton* button = codeButtons_[layer]->button(codes_[layer])) button->setChecked(true);
  ShowPage(BlockLayer - 1);
  // Needed in case the page was already the current one, when ShowPage sends no signal.
  ShowCode();
}

EditorTool MapEditorPalette::Tool() const {
  EditorTool tool;
  const int page = pages_->currentIndex();
  if (page == BasesPage) {
    const int team = teamButtons_->checkedId();
    tool.What = team > 0 ? EditorTool::Kind::PlaceBase : EditorTool::Kind::RemoveBase;
    // The remover's id 0 becomes 1, so Team holds a real team number even where it is not used.
    tool.Team = std::max(team, 1);
    return tool;
  }
  tool.Layer = page + 1;
  // ChooseCode lets only 0..255 into codes_, so the cast loses nothing.
  tool.Code = static_cast<uint8_t>(codes_[tool.Layer]);
  return tool;
}

void MapEditorPalette::ShowPage(int page) { pages_->setCurrentIndex(std::clamp(page, 0, static_cast<int>(BasesPage))); }

// Reached from a button, the code box or a pick on the map, so it brings all of them into line
// with the new code. Values out of range are ignored.
void MapEditorPalette::ChooseCode(int layer, int code) {
  if (layer < 1 || layer > LayerCount || code < 0 || code > 255) return;
  codes_[layer] = code;
  // A code without a button of its own leaves none checked.
  QButtonGroup* group = codeButtons_[layer];
  if (QAbstractButton* button = group->button(code)) {
    button->setChecked(true);
  } else if (QAbstractButton* checked = group->checkedButton()) {
    // An exclusive group does not let its checked button be unchecked, so the rule is lifted for
    // that moment.
    group->setExclusive(false);
    checked->setChecked(false);
    group->setExclusive(true);
  }
  ShowPage(layer - 1);
  ShowCode();
  // A change of page has already sent this signal, but when the page stays the same this is the
  // only one.
  emit ToolChanged();
}

void MapEditorPalette::ChooseTeam(int team) {
  // Within these bounds a button exists for each id, 0 being the remover.
  if (team < 0 || team > TeamCount) return;
  teamButtons_->button(team)->setChecked(true);
  ShowPage(BasesPage);
  emit ToolChanged();
}

void MapEditorPalette::ShowCode() {
  const int layer = pages_->currentIndex() + 1;
  const bool paints = layer <= LayerCount;
  code_->setEnabled(paints);
  if (!paints) {
    meaning_->setText("Bases: one cell per team, two teams or more");
    return;
  }
  // Without this, setValue would emit valueChanged and run ChooseCode from inside a mere update of
  // the display.
  const QSignalBlocker quiet(code_);
  code_->setValue(codes_[layer]);
  meaning_->setText(QString::fromStdString(CodeMeaning(layer, codes_[layer])));
}

}  // namespace detonia
