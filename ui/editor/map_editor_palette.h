// The editor's palette: one page per layer with the codes drawn from the game's atlas (each
// code's meaning as its tooltip), any code by number, and a page for the four team bases.
#pragma once

#include <QWidget>
#include <array>

#include "ui/editor/map_editor_view.h"

class QButtonGroup;
class QLabel;
class QSpinBox;
class QTabWidget;

namespace detonia {

class MapEditorPalette : public QWidget {
  Q_OBJECT
 public:
  static constexpr int BasesPage = LayerCount;  // the pages: the four layers, then the bases

  explicit MapEditorPalette(QWidget* parent);

  EditorTool Tool() const;
  // page 0..3: the layers, 4: the bases.
  void ShowPage(int page);
  // The code that the layer's page paints with, shown on that page.
  void ChooseCode(int layer, int code);
  // The base tool of a team; 0: the tool that removes a base.
  void ChooseTeam(int team);

 signals:
  void ToolChanged();

 private:
  void ShowCode();

  QTabWidget* pages_ = nullptr;
  std::array<QButtonGroup*, LayerCount + 1> codeButtons_{};  // per layer, from 1
  std::array<int, LayerCount + 1> codes_{};                   // per layer, from 1
  QButtonGroup* teamButtons_ = nullptr;                       // ids: team, 0 to remove
  QSpinBox* code_ = nullptr;
  QLabel* meaning_ = nullptr;
};

}  // namespace detonia
