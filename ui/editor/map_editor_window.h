// The map editor's window: the palette, the map, the problems the checks of detonia-map find
// (run on every change), files in both formats, undo and redo, and "Test play".
#pragma once

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <functional>
#include <string>

#include "ui/main_window.h"
#include "ui/editor/map_editor_document.h"
#include "ui/editor/map_editor_files.h"

class QAction;
class QLineEdit;
class QListWidget;
class QScrollArea;
class QSpinBox;

namespace detonia {

class MapEditorPalette;
class MapEditorView;
class NewMapDialog;

class MapEditorWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MapEditorWindow(QWidget* parent = nullptr);
  ~MapEditorWindow() override;

  MapDocument& Document() { return document_; }
  MapEditorView* View() const { return view_; }
  MapEditorPalette* Palette() const { return palette_; }
  QString CurrentFile() const { return file_; }

  // The game window that "Test play" plays in. Unset: one of the editor's own, made with
  // GameOptions when there is none (or the last was closed).
  std::function<MainWindow*()> GameWindow;
  StartOptions GameOptions;

  // False, after an error box, when the file cannot be opened; the map stays as it was.
  bool OpenFile(const QString& fileName);
  // Asks first when the map has problems; false when not saved.
  bool SaveTo(const QString& fileName, MapFileFormat format);
  void NewMap(const QString& name, int width, int height);
  void TestPlay();

 protected:
  virtual int RunDialog(QDialog& dialog);
  virtual QString ChooseOpenFile();
  virtual QString ChooseSaveFile(MapFileFormat format);
  virtual QMessageBox::StandardButton Ask(const QString& text, QMessageBox::StandardButtons buttons,
                                          QMessageBox::StandardButton preferred);
  virtual void ShowErrorBox(const QString& text);
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildToolBar();
  void BuildCentre();
  // After every change: the view, the checks' list, the history items and the title.
  void Refresh();
  // The map's place grows to show the whole map, as far as the screen allows.
  void FitMap();
  void NewClick();
  void SizeClick();
  void OpenClick();
  bool SaveClick();
  bool SaveAsClick(MapFileFormat format);
  // Unsaved changes: save them, drop them, or stay (false).
  bool MayDropChanges();
  MainWindow* OwnGameWindow();

  MapDocument document_;
  QString file_;  // where the map was opened from or saved last; empty for a new one
  MapFileFormat format_ = MapFileFormat::MapFile;
  MapEditorPalette* palette_ = nullptr;
  MapEditorView* view_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QListWidget* problems_ = nullptr;
  QLineEdit* name_ = nullptr;
  QSpinBox* computerPlayers_ = nullptr;
  QAction* undo_ = nullptr;
  QAction* redo_ = nullptr;
  NewMapDialog* newDialog_ = nullptr;
  NewMapDialog* sizeDialog_ = nullptr;
  std::vector<MapProblem> shownProblems_;
  QTemporaryDir testPlayFolder_;
  QPointer<MainWindow> ownGame_;
};

}  // namespace detonia
