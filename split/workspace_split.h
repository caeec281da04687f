#pragma once

#include <QSize>
#include <functional>

#include "split/earlier_split.h"
#include "split/split_command.h"
#include "workspace/workspace.h"

namespace kt::split {

// The equal pieces page's choice as a split takes it.
EqualLayout equalLayout(const kt::workspace::EqualPieces& equal);

// The layout of one of the workspace's pages, as a split takes it.
SplitLayout pageLayout(const kt::workspace::Workspace& workspace, kt::workspace::LayoutPage page);

// The layout of the workspace's active page.
SplitLayout activeLayout(const kt::workspace::Workspace& workspace);

// Splits the workspace's picture as its active page lays it out. The
// request holds what the front chose (format, quality, lossless and the
// picture's JPEG data, page style, GIF reduction default, progress,
// threads) and the folder in which the output folder is made (`startDir`;
// empty: the workspace's start folder); the workspace gives the picture,
// its name and the layout. The page's marks are off the picture for the
// time of the cut and back on afterwards, also when the split fails or is
// cancelled. A preview's picture is read from its file again, streamed, and
// split as splitPictureFile splits it (its lossless JPEG pieces, as any
// picture's, from the request's JPEG data); its warnings come first.
SplitResult splitWorkspace(kt::workspace::Workspace& workspace, SplitRequest request);

// What an earlier split of that request left in its output folder; nothing
// is changed, the picture's marks included.
EarlierSplit findEarlierSplit(const kt::workspace::Workspace& workspace, SplitRequest request);

// The pieces a split of that request would write (pieceCount); nothing is
// changed.
std::size_t pieceCount(const kt::workspace::Workspace& workspace, SplitRequest request);

// The layout that the loaded picture's active page gives other pictures
// split the same way: equal pieces fit any picture; cut lines and
// rectangles were drawn on a picture of `drawnOn` size and are taken only
// by pictures of that size (others fail, naming both sizes).
std::function<SplitLayout(QSize)> drawnLayoutFor(SplitLayout layout, QSize drawnOn);

}  // namespace kt::split
