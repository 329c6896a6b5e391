// The "Load map" file dialog: it opens in the current folder and offers the maps that come
// with the game as a place beside it; beside each map file stands the name of its map.
#pragma once

#include <QFileDialog>
#include <memory>

namespace detonia {

// Not yet shown; `shippedFolder` joins the places in the sidebar when it exists.
std::unique_ptr<QFileDialog> MakeMapFileDialog(QWidget* parent, const QString& startFolder,
                                               const QString& shippedFolder);

// The sidebar of a file dialog that opens game files: the start folder, the shipped maps'
// folder (with the demo match) when it exists, home and the computer.
void ShowPlaces(QFileDialog& dialog, const QString& startFolder, const QString& shippedFolder);

}  // namespace detonia
