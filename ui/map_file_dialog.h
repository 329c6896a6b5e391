// The "Load map" file dialog: it opens in the current folder and offers the maps that come
// with the game as a place beside it.
#pragma once

#include <QFileDialog>
#include <memory>

namespace detonia {

// Not yet shown; `shippedFolder` joins the places in the sidebar when it exists.
std::unique_ptr<QFileDialog> MakeMapFileDialog(QWidget* parent, const QString& startFolder,
                                               const QString& shippedFolder);

}  // namespace detonia
