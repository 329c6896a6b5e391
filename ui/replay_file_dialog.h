// The "Save replay" file dialog: a recording of a round (docs/match-format.md) goes into a
// ".dtr" file of the user's choice.
#pragma once

#include <QFileDialog>
#include <memory>

namespace detonia {

inline constexpr char ReplayFileSuffix[] = "dtr";

// Not yet shown; it opens in `startFolder`.
std::unique_ptr<QFileDialog> MakeReplayFileDialog(QWidget* parent, const QString& startFolder);

}  // namespace detonia
