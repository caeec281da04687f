#pragma once

#include <QString>

#include "gif/gif_settings.h"
#include "split/earlier_split.h"
#include "split/split_command.h"
#include "workspace/workspace.h"

namespace kt::split {

using kt::pages::PageStyle;
using kt::pieces::Format;

// What the window adds to the workspace for a split.
struct WorkspaceSplitChoice {
  Format format = Format::Jpeg;
  int quality = 90;
  bool lossless = false;
  // For lossless JPEG pieces: the loaded picture's JPEG file as read, and
  // the EXIF orientation that turned it upright (1: none).
  QByteArray jpegFile;
  int orientation = 1;
  PageStyle page = PageStyle::Classic;
  QString baseUrl;  // the e-mail page's
  // The window's run-wide GIF reduction default (see SplitRequest).
  kt::gif::TReductionMethod* gifReduction = nullptr;
  SplitProgress progress;
  int threads = 0;
  // The folder in which the output folder is made; empty: the workspace's
  // start folder.
  QString folder;
};

// The equal pieces page's choice as a split takes it.
EqualLayout equalLayout(const kt::workspace::EqualPieces& equal);

// The layout of the workspace's active page, as a split takes it.
SplitLayout activeLayout(const kt::workspace::Workspace& workspace);

// Splits the workspace's picture as its active page lays it out, into a
// folder named after the picture inside its start folder. The page's marks
// are off the picture for the time of the cut and back on afterwards, also
// when the split fails or is cancelled.
SplitResult splitWorkspace(kt::workspace::Workspace& workspace, const WorkspaceSplitChoice& choice);

// What an earlier split left in the output folder of that split; nothing is
// changed, the picture's marks included.
EarlierSplit findEarlierSplit(const kt::workspace::Workspace& workspace,
                              const WorkspaceSplitChoice& choice);

}  // namespace kt::split
