#include "split/workspace_split.h"

#include <optional>
#include <utility>
#include <vector>

#include "platform/error.h"
#include "raster/picture_rows.h"
#include "split/picture_file_split.h"

namespace kt::split {

using kt::workspace::LayoutPage;

EqualLayout equalLayout(const kt::workspace::EqualPieces& equal) {
  const kt::workspace::EqualChoice choice = equal.choice();
  return EqualLayout{choice.pieceWidth, choice.pieceHeight, choice.mode, choice.columns,
                     choice.rows};
}

SplitLayout pageLayout(const kt::workspace::Workspace& workspace, LayoutPage page) {
  switch (page) {
    case LayoutPage::CustomLines:
      return LinesLayout{workspace.lines().store()};
    case LayoutPage::CustomPieces: {
      const auto list = workspace.rects().RectList();
      return RectsLayout{std::vector<kt::workspace::TMRect>(list.begin(), list.end())};
    }
    case LayoutPage::EqualPieces:
      break;
  }
  return equalLayout(workspace.equalPieces());
}

SplitLayout activeLayout(const kt::workspace::Workspace& workspace) {
  return pageLayout(workspace, workspace.page());
}

namespace {

// The request's picture: the workspace's, or for a preview its size only.
void givePicture(const kt::workspace::Workspace& workspace, SplitRequest& request,
                 std::optional<kt::raster::SizeOnlyPicture>& sizeOnly) {
  if (workspace.isPreview()) {
    request.rows = &sizeOnly.emplace(workspace.pictureSize());
  } else {
    request.picture = workspace.picture();
  }
}

// A preview's split: its file split again as tilvara-split splits it, with
// the workspace's layout for the size it was drawn on and the request's
// options (Lossless too, for WebP pieces as for JPEG pieces): lossless JPEG
// pieces, and a pyramid's full-resolution tiles, cut from the file's JPEG
// data read in chunks, any other pieces from its pixels, streamed. The
// window keeps no JPEG data of a preview.
SplitResult splitPreview(const kt::workspace::Workspace& workspace, SplitRequest request) {
  request.jpegSource = nullptr;
  PictureFileOptions options;
  options.losslessAutomatic = false;
  // The preview was taken beyond the budget; the streamed reading holds
  // only the rows the pieces need, so only the hard limits count.
  options.maxPixels = 0;
  options.adjust = workspace.previewAdjust();
  const auto layoutFor = drawnLayoutFor(request.layout, workspace.pictureSize());
  PictureFileResult file = splitPictureFile(
      workspace.previewFile(), std::move(request),
      [&layoutFor](QSize size, QStringList&) { return layoutFor(size); }, options);
  file.split.warnings = file.warnings;
  return std::move(file.split);
}

// The request with what the workspace gives, but not its picture.
SplitRequest workspaceRequest(const kt::workspace::Workspace& workspace, SplitRequest request) {
  if (request.startDir.isEmpty()) request.startDir = workspace.startDir();
  request.pictureName = workspace.pictureName();
  request.layout = activeLayout(workspace);
  return request;
}

}  // namespace

EarlierSplit findEarlierSplit(const kt::workspace::Workspace& workspace, SplitRequest request) {
  request = workspaceRequest(workspace, std::move(request));
  // The names depend on the picture's size only; lossless JPEG pieces have
  // the names of any other JPEG pieces.
  request.lossless = false;
  request.jpegSource = nullptr;
  std::optional<kt::raster::SizeOnlyPicture> sizeOnly;
  givePicture(workspace, request, sizeOnly);
  return findEarlierSplit(request);
}

std::size_t pieceCount(const kt::workspace::Workspace& workspace, SplitRequest request) {
  request = workspaceRequest(workspace, std::move(request));
  std::optional<kt::raster::SizeOnlyPicture> sizeOnly;
  givePicture(workspace, request, sizeOnly);
  return pieceCount(request);
}

SplitResult splitWorkspace(kt::workspace::Workspace& workspace, SplitRequest request) {
  request = workspaceRequest(workspace, std::move(request));
  // A preview's marks are in no pixel, so none come off.
  if (workspace.isPreview()) return splitPreview(workspace, std::move(request));
  // The request's picture is emptied before the marks go back on.
  kt::workspace::Workspace::MarksOff marksOff(workspace);
  marksOff.lendPicture(request.picture);
  return runSplit(request);
}

std::function<SplitLayout(QSize)> drawnLayoutFor(SplitLayout layout, QSize drawnOn) {
  return [layout = std::move(layout), drawnOn](QSize size) {
    if (!std::holds_alternative<EqualLayout>(layout) && size != drawnOn) {
      const QString drawn =
          std::holds_alternative<LinesLayout>(layout) ? "cut lines" : "rectangles";
      throw kt::Error(QStringLiteral("the %1 were drawn on a picture of %2 x %3 pixels; this one "
                                     "is %4 x %5 pixels")
                          .arg(drawn)
                          .arg(drawnOn.width())
                          .arg(drawnOn.height())
                          .arg(size.width())
                          .arg(size.height())
                          .toStdString());
    }
    return layout;
  };
}

}  // namespace kt::split
