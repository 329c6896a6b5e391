// The replay file dialogs: "Save replay" writes a recording of a round (docs/match-format.md)
// into a ".dtr" file of the user's choice; "Watch replay" opens a recording or any recorded
// match.
#pragma once

#include <QFileDialog>
#include <memory>

namespace detonia {

inline constexpr char ReplayFileSuffix[] = "dtr";

enum class ReplayDialogKind { Save, Watch };

// Not yet shown; it opens in `startFolder`. Watching offers `shippedFolder` (with the demo
// match) as a place beside it.
std::unique_ptr<QFileDialog> MakeReplayFileDialog(QWidget* parent, const QString& startFolder,
                                                  ReplayDialogKind kind = ReplayDialogKind::Save,
                                                  const QString& shippedFolder = {});

}  // namespace detonia
