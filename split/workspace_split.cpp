#include "split/workspace_split.h"

#include <utility>
#include <vector>

#include "platform/error.h"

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
  request.picture = workspace.picture();
  return findEarlierSplit(request);
}

std::size_t pieceCount(const kt::workspace::Workspace& workspace, SplitRequest request) {
  request = workspaceRequest(workspace, std::move(request));
  request.picture = workspace.picture();
  return pieceCount(request);
}

SplitResult splitWorkspace(kt::workspace::Workspace& workspace, SplitRequest request) {
  request = workspaceRequest(workspace, std::move(request));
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
