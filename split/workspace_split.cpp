#include "split/workspace_split.h"

#include <memory>
#include <vector>

namespace kt::split {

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

SplitResult splitWorkspace(kt::workspace::Workspace& workspace,
                           const WorkspaceSplitChoice& choice) {
  SplitRequest request;
  request.startDir = workspace.startDir();
  request.pictureName = workspace.pictureName();
  request.format = choice.format;
  request.quality = choice.quality;
  request.lossless = choice.lossless;
  if (choice.format == Format::Jpeg && choice.lossless && !choice.jpegFile.isEmpty()) {
    request.jpegSource = std::make_shared<const LosslessJpeg>(choice.jpegFile, choice.orientation);
  }
  request.page = choice.page;
  request.baseUrl = choice.baseUrl;
  request.layout = activeLayout(workspace);
  request.gifReduction = choice.gifReduction;
  request.progress = choice.progress;
  request.threads = choice.threads;
  // The request's picture is emptied before the marks go back on.
  kt::workspace::Workspace::MarksOff marksOff(workspace);
  marksOff.lendPicture(request.picture);
  return runSplit(request);
}

}  // namespace kt::split
