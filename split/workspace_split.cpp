#include "split/workspace_split.h"

#include <memory>
#include <vector>

namespace kt::split {

using kt::jpeg::LosslessJpeg;

using kt::pieces::Format;

using kt::workspace::LayoutPage;

EqualLayout equalLayout(const kt::workspace::EqualPieces& equal) {
  const kt::workspace::EqualChoice choice = equal.choice();
  return EqualLayout{choice.pieceWidth, choice.pieceHeight, choice.mode, choice.columns,
                     choice.rows};
}

SplitLayout activeLayout(const kt::workspace::Workspace& workspace) {
  switch (workspace.page()) {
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

namespace {

// The request without the picture and its JPEG data.
SplitRequest requestFor(const kt::workspace::Workspace& workspace,
                        const WorkspaceSplitChoice& choice) {
  SplitRequest request;
  request.startDir = choice.folder.isEmpty() ? workspace.startDir() : choice.folder;
  request.pictureName = workspace.pictureName();
  request.format = choice.format;
  request.quality = choice.quality;
  request.lossless = choice.lossless;
  request.page = choice.page;
  request.baseUrl = choice.baseUrl;
  request.layout = activeLayout(workspace);
  request.gifReduction = choice.gifReduction;
  request.progress = choice.progress;
  request.threads = choice.threads;
  return request;
}

}  // namespace

EarlierSplit findEarlierSplit(const kt::workspace::Workspace& workspace,
                              const WorkspaceSplitChoice& choice) {
  SplitRequest request = requestFor(workspace, choice);
  // The names depend on the picture's size only; lossless JPEG pieces have
  // the names of any other JPEG pieces.
  request.lossless = false;
  request.picture = workspace.picture();
  return findEarlierSplit(request);
}

SplitResult splitWorkspace(kt::workspace::Workspace& workspace,
                           const WorkspaceSplitChoice& choice) {
  SplitRequest request = requestFor(workspace, choice);
  if (choice.format == Format::Jpeg && choice.lossless && !choice.jpegFile.isEmpty()) {
    request.jpegSource = std::make_shared<const LosslessJpeg>(choice.jpegFile, choice.orientation);
  }
  // The request's picture is emptied before the marks go back on.
  kt::workspace::Workspace::MarksOff marksOff(workspace);
  marksOff.lendPicture(request.picture);
  return runSplit(request);
}

}  // namespace kt::split
