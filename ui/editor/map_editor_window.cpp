/*
 * The editor's main window, which joins the document, the palette, the map view and the file
 * functions. Edits come from the view, the menus or the name field; after each one that changed
 * something, Refresh brings the picture, the problem list, the undo state and the title up to
 * date. The path and format of the current file decide what Save does, and whatever would replace
 * or close the map first passes MayDropChanges. Test play writes the map to a temporary file and
 * leaves the document's saved state alone.
 */
#include "ui/editor/map_editor_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "game/area_map.h"
#include "game/shipped_maps.h"
#include "ui/editor/map_editor_codes.h"
#include "ui/editor/map_editor_new_dialog.h"
#include "ui/editor/map_editor_palette.h"
#include "ui/editor/map_editor_test_play.h"
#include "ui/editor/map_editor_view.h"
#include "ui/dialogs/map_file_dialog.h"
#include "ui/record_text.h"

namespace detonia {

namespace {

constexpr int ProblemListLines = 4;
const char* const MapFileFilter = "Detonia map file (*.dtm)";
const char* const MapTextFilter = "Map text (*.txt)";

// The file functions take names as bytes in the system's local encoding. Their messages contain
// such names, so they are turned back with fromLocal8Bit.
std::string LocalName(const QString& fileName) { return QFile::encodeName(fileName).toStdString(); }

}  // namespace

// The order counts: the menus connect to the view and the palette, the tool bar reuses actions
// made for the menus, and Refresh touches widgets from all three.
MapEditorWindow::MapEditorWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName("MapEditor");
  // Both dialogs live as long as the window, so the one for new maps still shows the values last
  // entered.
  newDialog_ = new NewMapDialog(this, NewMapDialog::Purpose::NewMap);
  sizeDialog_ = new NewMapDialog(this, NewMapDialog::Purpose::Resize);
  BuildCentre();
  BuildMenus();
  BuildToolBar();
  statusBar()->showMessage("Left button: paint (drag with Shift: a rectangle); right button: pick a cell's code");
  Refresh();
}

MapEditorWindow::~MapEditorWindow() = default;

void MapEditorWindow::BuildCentre() {
  auto* centre = new QWidget(this);
  auto* columns = new QHBoxLayout(centre);
  palette_ = new MapEditorPalette(centre);
  // Fixed at the preferred width, so extra room in the window goes to the map.
  palette_->setFixedWidth(palette_->sizeHint().width());
  columns->addWidget(palette_, 0, Qt::AlignTop);

  auto* right = new QVBoxLayout;
  scroll_ = new QScrollArea(centre);
  scroll_->setObjectName("MapScroll");
  scroll_->setAlignment(Qt::AlignCenter);
  scroll_->setBackgroundRole(QPalette::Dark);
  view_ = new MapEditorView(document_, scroll_);
  scroll_->setWidget(view_);
  right->addWidget(scroll_, 1);
  auto* heading = new QLabel("Problems:", centre);
  right->addWidget(heading);
  problems_ = new QListWidget(centre);
  problems_->setObjectName("Problems");
  problems_->setWordWrap(true);
  problems_->setFixedHeight(ProblemListLines * problems_->fontMetrics().lineSpacing() + 8);
  right->addWidget(problems_);
  columns->addLayout(right, 1);
  setCentralWidget(centre);

  // The palette chose its first tool before anything was connected, so that tool is fetched once
  // by hand.
  view_->SetTool(palette_->Tool());
  connect(palette_, &MapEditorPalette::ToolChanged, this, [this] { view_->SetTool(palette_->Tool()); });
  connect(view_, &MapEditorView::Edited, this, &MapEditorWindow::Refresh);
  // A pick goes from the view to the palette, whose ToolChanged then brings the new tool back to
  // the view.
  connect(view_, &MapEditorView::CodePicked, palette_, &MapEditorPalette::ChooseCode);
  connect(view_, &MapEditorView::TeamPicked, palette_, &MapEditorPalette::ChooseTeam);
  connect(view_, &MapEditorView::Hovered, this, [this](MapCell cell) {
    // The default cell means the mouse has left the area.
    if (cell == MapCell{}) {
      statusBar()->clearMessage();
      return;
    }
    QString text = QString("Column %1, row %2").arg(cell.Column).arg(cell.Row);
    for (int layer = 1; layer <= LayerCount; ++layer) {
      const int code = CellValue(document_.Area(), layer, cell.Column, cell.Row);
      text += QString("   %1 %2").arg(QString::fromStdString(LayerTitle(layer))).arg(code);
    }
    if (const int team = document_.BaseAt(cell.Column, cell.Row); team != 0)
      text += QString("   base of %1").arg(QString::fromStdString(TeamTitle(team)));
    statusBar()->showMessage(text);
  });
  // Rows of the list match the indexes of shownProblems_. No selection is row -1, and the row
  // saying there are no problems has no entry, so both clear the highlight.
  connect(problems_, &QListWidget::currentRowChanged, this, [this](int row) {
    view_->SetHighlightedCells(row >= 0 && row < static_cast<int>(shownProblems_.size()) ? shownProblems_[row].Cells
                                                                                         : std::vector<MapCell>{});
  });
}

void MapEditorWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->addAction("&New map...", QKeySequence::New, this, &MapEditorWindow::NewClick)->setObjectName("NewMap");
  file->addAction("&Open...", QKeySequence::Open, this, &MapEditorWindow::OpenClick)->setObjectName("OpenMap");
  file->addAction("&Save", QKeySequence::Save, this, &MapEditorWindow::SaveClick)->setObjectName("SaveMap");
  file->addAction("Save as &map file...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this,
                  [this] { SaveAsClick(MapFileFormat::MapFile); })
      ->setObjectName("SaveMapFile");
  file->addAction("Save as &text...", this, [this] { SaveAsClick(MapFileFormat::MapText); })
      ->setObjectName("SaveMapText");
  file->addSeparator();
  file->addAction("&Test play", QKeySequence(Qt::CTRL | Qt::Key_T), this, &MapEditorWindow::TestPlay)
      ->setObjectName("TestPlay");
  file->addSeparator();
  file->addAction("&Close", QKeySequence(Qt::CTRL | Qt::Key_W), this, &QWidget::close);

  QMenu* edit = menuBar()->addMenu("&Edit");
  // Undo and Redo return false when there is nothing to step to, and then nothing needs
  // refreshing.
  undo_ = edit->addAction("&Undo", this, [this] {
    if (document_.Undo()) Refresh();
  });
  undo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  undo_->setObjectName("Undo");
  redo_ = edit->addAction("&Redo", this, [this] {
    if (document_.Redo()) Refresh();
  });
  redo_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  redo_->setObjectName("Redo");
  edit->addSeparator();
  edit->addAction("Map &size...", this, &MapEditorWindow::SizeClick)->setObjectName("MapSize");
  edit->addSeparator();
  // Pages 0 to 4 get Ctrl+1 to Ctrl+5; the page after the last layer is the one for the bases.
  for (int page = 0; page <= MapEditorPalette::BasesPage; ++page) {
    const QString title = page < LayerCount ? QString::fromStdString(LayerTitle(page + 1)) + " layer" : "Bases";
    edit->addAction(title, QKeySequence(Qt::CTRL | (Qt::Key_1 + page)), this, [this, page] { palette_->ShowPage(page); });
  }

  QMenu* viewMenu = menuBar()->addMenu("&View");
  QAction* grid = viewMenu->addAction("Show &grid");
  grid->setObjectName("ShowGrid");
  grid->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
  grid->setCheckable(true);
  // Set before the signal is connected, so the view is not told; its own grid flag starts as true
  // as well.
  grid->setChecked(true);
  connect(grid, &QAction::toggled, view_, &MapEditorView::SetGridShown);
}

void MapEditorWindow::BuildToolBar() {
  QToolBar* bar = addToolBar("Map");
  bar->setObjectName("MapToolBar");
  bar->setMovable(false);
  bar->addAction(undo_);
  bar->addAction(redo_);
  bar->addSeparator();
  bar->addWidget(new QLabel(" Name: ", bar));
  name_ = new QLineEdit(bar);
  name_->setObjectName("MapName");
  name_->setMaxLength(AreaNameCapacity);
  name_->setMinimumWidth(200);
  bar->addWidget(name_);
  connect(name_, &QLineEdit::editingFinished, this, [this] {
    // Refresh leaves a modified field alone, so the mark is removed first; the field can then show
    // the name as the record really holds it.
    name_->setModified(false);
    if (document_.Rename(RecordText(name_->text(), AreaNameCapacity))) Refresh();
  });
  bar->addSeparator();
  bar->addWidget(new QLabel(" Computer players: ", bar));
  computerPlayers_ = new QSpinBox(bar);
  computerPlayers_->setObjectName("TestPlayComputerPlayers");
  computerPlayers_->setRange(0, MaxTestPlayComputerPlayers);
  computerPlayers_->setValue(1);
  computerPlayers_->setToolTip("How many computer players Test play brings");
  bar->addWidget(computerPlayers_);
  // Looks the action up by the object name given in BuildMenus, so the two names must stay the
  // same.
  bar->addAction(findChild<QAction*>("TestPlay"));
}

// Call this after every change to the document. It rebuilds everything from the document instead
// of tracking what changed.
void MapEditorWindow::Refresh() {
  view_->Redraw();
  // Replaced before the list is cleared and filled, because both can change the current row, and
  // that handler reads shownProblems_.
  shownProblems_ = document_.Problems();
  std::vector<MapCell> cells;
  problems_->clear();
  for (const MapProblem& problem : shownProblems_) {
    problems_->addItem(QString::fromStdString(problem.Text));
    cells.insert(cells.end(), problem.Cells.begin(), problem.Cells.end());
  }
  if (shownProblems_.empty()) {
    problems_->addItem("None: the map is ready to play");
    // Without flags the line can be neither selected nor mistaken for a problem.
    problems_->item(0)->setFlags(Qt::NoItemFlags);
  }
  view_->SetProblemCells(std::move(cells));
  // Comes after Redraw, which has given the view its new size.
  FitMap();
  // The old highlight may point at cells that are no longer a problem, or no longer in the map.
  view_->SetHighlightedCells({});
  undo_->setEnabled(document_.CanUndo());
  redo_->setEnabled(document_.CanRedo());
  // What is being typed stays until it is finished.
  if (!name_->isModified()) name_->setText(ShownText(document_.Area().Name.View()));
  const QString shown = file_.isEmpty() ? ShownText(document_.Area().Name.View()) : QFileInfo(file_).fileName();
  // Qt shows the [*] as a mark for unsaved changes, or as nothing, depending on setWindowModified.
  setWindowTitle(QString("Detonia map editor - %1[*]").arg(shown));
  setWindowModified(document_.Modified());
}

// Gives the scroll area a minimum size that shows the whole map where the screen has room for it.
void MapEditorWindow::FitMap() {
  constexpr int Smallest = 8 * MapEditorView::CellSize;
  // What the window needs beside the map: the palette, the bars, the problem list and the
  // window's frame; until it is shown, a guess on the large side.
  const QSize around = isVisible() ? frameGeometry().size() - scroll_->size()
                                   : QSize(palette_->width() + 60, problems_->height() + 200);
  const QSize room = screen() ? screen()->availableGeometry().size() - around : QSize(Smallest, Smallest);
  const int frame = 2 * scroll_->frameWidth();
  const QSize wanted = view_->size() + QSize(frame, frame);
  // The lower limit is applied last and so wins over a small screen. If the map needs 602 by 442
  // pixels and the screen leaves 1000 by 400, the minimum becomes 602 by 400; it never drops below
  // 320 either way.
  scroll_->setMinimumSize(wanted.boundedTo(room).expandedTo(QSize(Smallest, Smallest)));
}

// Replaces the map without asking, so callers check for unsaved changes first. With file_ empty,
// the next Save asks for a name.
void MapEditorWindow::NewMap(const QString& name, int width, int height) {
  document_.Reset(NewEditorArea(RecordText(name, AreaNameCapacity), width, height));
  file_.clear();
  format_ = MapFileFormat::MapFile;
  Refresh();
}

// The file is read into a value of its own, so a failure leaves the current map, its history and
// its file name as they were. Like NewMap, this does not ask about unsaved changes.
bool MapEditorWindow::OpenFile(const QString& fileName) {
  const EditorMapRead read = ReadEditorMap(LocalName(fileName));
  if (!read.Ok) {
    ShowErrorBox(QString::fromLocal8Bit(read.Error.c_str()));
    return false;
  }
  document_.Reset(read.Area);
  file_ = fileName;
  format_ = FormatOfFileName(LocalName(fileName));
  Refresh();
  return true;
}

bool MapEditorWindow::SaveTo(const QString& fileName, MapFileFormat format) {
  const std::vector<MapProblem> problems = document_.Problems();
  // Problems do not forbid saving, so unfinished work can be kept, but the user must agree and the
  // preset answer is No.
  if (!problems.empty()) {
    QString list;
    for (const MapProblem& problem : problems) list += "\n- " + QString::fromStdString(problem.Text);
    const QString question = QString("The map has %1 problem%2:\n%3\n\nSave it anyway?")
                                 .arg(problems.size())
                                 .arg(problems.size() == 1 ? "" : "s")
                                 .arg(list);
    if (Ask(question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) return false;
  }
  const std::string error = WriteEditorMap(LocalName(fileName), document_.Area(), format);
  if (!error.empty()) {
    ShowErrorBox(QString::fromLocal8Bit(error.c_str()));
    return false;
  }
  // Reached only after a successful write; after a failure the map still counts as changed and
  // keeps its former file.
  document_.MarkSaved();
  file_ = fileName;
  format_ = format;
  Refresh();
  return true;
}

void MapEditorWindow::NewClick() {
  // Unsaved changes are settled before the dialog opens, and cancelling either one leaves the map
  // alone.
  if (!MayDropChanges() || RunDialog(*newDialog_) != QDialog::Accepted) return;
  NewMap(newDialog_->MapName(), newDialog_->MapWidth(), newDialog_->MapHeight());
}

void MapEditorWindow::SizeClick() {
  // Filled in each time, since the size may have changed through undo or another map since the
  // last use.
  sizeDialog_->SetSize(document_.Area().Width, document_.Area().Height);
  if (RunDialog(*sizeDialog_) != QDialog::Accepted) return;
  // There is no question about unsaved changes here, because a resize is an ordinary step that can
  // be undone.
  if (document_.Resize(sizeDialog_->MapWidth(), sizeDialog_->MapHeight())) Refresh();
}

void MapEditorWindow::OpenClick() {
  if (!MayDropChanges()) return;
  const QString fileName = ChooseOpenFile();
  if (!fileName.isEmpty()) OpenFile(fileName);
}

// True only if the file was really written; MayDropChanges depends on this.
bool MapEditorWindow::SaveClick() { return file_.isEmpty() ? SaveAsClick(format_) : SaveTo(file_, format_); }

bool MapEditorWindow::SaveAsClick(MapFileFormat format) {
  const QString fileName = ChooseSaveFile(format);
  return !fileName.isEmpty() && SaveTo(fileName, format);
}

// True when the current map may be given up. Every path that would lose it asks here first.
bool MapEditorWindow::MayDropChanges() {
  if (!document_.Modified()) return true;
  switch (Ask("The map has changes that are not saved. Save them?",
              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save)) {
    case QMessageBox::Save:
      // If the file choice is cancelled or the write fails, this is false and stops the action
      // that was about to drop the map.
      return SaveClick();
    case QMessageBox::Discard:
      return true;
    default:
      return false;
  }
}

MainWindow* MapEditorWindow::OwnGameWindow() {
  if (!ownGame_) {
    ownGame_ = new MainWindow(GameOptions);
    // The window is destroyed when closed, so the null test above relies on ownGame_ being cleared
    // at that moment; the next test play then makes a new window.
    ownGame_->setAttribute(Qt::WA_DeleteOnClose);
    ownGame_->AttachMapEditor(this);
  }
  return ownGame_;
}

void MapEditorWindow::TestPlay() {
  // A window supplied through GameWindow takes precedence; if that function returns null, nothing
  // happens.
  MainWindow* game = GameWindow ? GameWindow() : OwnGameWindow();
  if (!game) return;
  if (!testPlayFolder_.isValid()) {
    ShowErrorBox("No temporary folder for the test map: " + testPlayFolder_.errorString());
    return;
  }
  const std::string mapFile = LocalName(testPlayFolder_.filePath("test-play.dtm"));
  // Writes directly instead of through SaveTo, so unsaved edits can be played while the map still
  // counts as changed and keeps its own file. Each test overwrites the same temporary file.
  std::string error = WriteEditorMap(mapFile, document_.Area(), MapFileFormat::MapFile);
  // Runs only if the write succeeded, so the game is never given a file from a failed write.
  if (error.empty()) error = TestPlayMap(*game, mapFile, computerPlayers_->value());
  if (!error.empty()) ShowErrorBox(QString::fromLocal8Bit(error.c_str()));
}

int MapEditorWindow::RunDialog(QDialog& dialog) { return dialog.exec(); }

// An empty result means the user cancelled, and OpenClick then does nothing.
QString MapEditorWindow::ChooseOpenFile() {
  const auto dialog = MakeMapFileDialog(this, QDir::currentPath(), QString::fromStdString(ShippedMapsFolder().string()));
  dialog->setWindowTitle("Open map");
  dialog->setNameFilters({MapFileFilter, MapTextFilter, "All files (*)"});
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
  return dialog->selectedFiles().first();
}

QString MapEditorWindow::ChooseSaveFile(MapFileFormat format) {
  const bool mapFile = format == MapFileFormat::MapFile;
  QFileDialog dialog(this, mapFile ? "Save as map file" : "Save as text", QDir::currentPath(),
                     mapFile ? MapFileFilter : MapTextFilter);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Added by the dialog when the typed name has no ending.
  dialog.setDefaultSuffix(mapFile ? "dtm" : "txt");
  // Only the last ending is removed, so "four.keeps.dtm" is proposed as "four.keeps" and can take
  // the ending of the other format.
  dialog.selectFile(file_.isEmpty() ? QString::fromStdString(SuggestedMapFileName(document_.Area().Name.Text()))
                                    : QFileInfo(file_).completeBaseName());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

QMessageBox::StandardButton MapEditorWindow::Ask(const QString& text, QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton preferred) {
  return QMessageBox::question(this, "Detonia map editor", text, buttons, preferred);
}

void MapEditorWindow::ShowErrorBox(const QString& text) { QMessageBox::critical(this, "Detonia map editor", text); }

void MapEditorWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Once the window is shown its real frame can be measured, which replaces the guess used before.
  FitMap();
}

void MapEditorWindow::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window open, so Cancel or a failed save does not lose the map.
  if (MayDropChanges())
    event->accept();
  else
    event->ignore();
}

}  // namespace detonia
