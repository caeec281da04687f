#include "split/styled_split.h"

#include "pages/styled_page.h"

namespace kt::split {

using kt::pages::emailPage;
using kt::pages::mapPage;
using kt::pages::PageCell;
using kt::pages::PageModel;
using kt::pages::PageStyle;
using kt::pages::responsivePage;
using kt::pages::StyledPage;
using kt::pieces::LayoutKind;
using kt::pieces::pieceExtension;
using kt::pieces::PieceJob;
using kt::pieces::PiecePlan;
using kt::raster::RasterKind;

void splitStyled(const PictureRows& picture, const PageModel& model, LayoutKind layout,
                 RasterKind kind, SplitRun& run) {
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
  plan.job = [&page, kind](std::size_t index) {
    const PageCell& c = page.pieces[index];
    return PieceJob{c.left, c.top, c.width, c.height, kind, c.file};
  };
  run.savePieces(picture, plan, layout);
}

}  // namespace kt::split
