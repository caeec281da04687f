/*
 * Turns the model into a page and a cutting plan: the style's builder returns lines and pieces
 * together, the run takes the lines, and the plan is read from the same piece list, so page and
 * files agree.
 */
#include "split/styled_split.h"

#include "split/styled_page.h"

namespace kt::split {

void splitStyled(const QImage& picture, const PageModel& model, LayoutKind layout, RasterKind kind,
                 SplitRun& run) {
  const SplitRequest& request = run.request();
  StyledPage page;
  switch (request.page) {
    case PageStyle::Email:
      page = emailPage(model, request.baseUrl);
      break;
    case PageStyle::Map:
      page = mapPage(model, request.pictureName + pieceExtension(request.format, layout));
      kind = RasterKind::Direct24;
      break;
    case PageStyle::Responsive:
    case PageStyle::Classic:
      page = responsivePage(model);
      break;
  }
  run.setPage(std::move(page.lines), page.warnings);

  PiecePlan plan;
  plan.count = page.pieces.size();
  // The job borrows page, so the plan must not outlive this call.
  plan.job = [&page, kind](std::size_t index) {
    const PageCell& c = page.pieces[index];
    return PieceJob{c.left, c.top, c.width, c.height, kind, c.file};
  };
  run.savePieces(picture, plan, layout);
}

}  // namespace kt::split
