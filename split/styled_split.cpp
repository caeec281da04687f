#include "split/styled_split.h"

#include "pages/styled_page.h"

namespace kt::split {

using kt::pages::PageCell;
using kt::pages::PageModel;
using kt::pages::PageOptions;
using kt::pages::pageStyle;
using kt::pages::PageStyleRow;
using kt::pages::StyledPage;
using kt::pieces::LayoutKind;
using kt::pieces::pieceExtension;
using kt::pieces::PieceJob;
using kt::pieces::PiecePlan;
using kt::raster::RasterKind;

StyledPage styledPage(const PageModel& model, LayoutKind layout, const SplitRequest& request) {
  const PageOptions options{request.baseUrl,
                            request.pictureName + pieceExtension(request.format, layout),
                            request.zoomTiles};
  return pageStyle(request.page).build(model, options);
}

void splitStyled(const PictureRows& picture, const PageModel& model, LayoutKind layout,
                 RasterKind kind, SplitRun& run) {
  const SplitRequest& request = run.request();
  const PageStyleRow& style = pageStyle(request.page);
  StyledPage page = styledPage(model, layout, request);
  // The whole picture is a direct-colour piece whatever the layout.
  if (style.wholePicture) kind = RasterKind::Direct24;
  run.setPage(std::move(page.lines), page.warnings);

  PiecePlan plan;
  plan.count = page.pieces.size();
  plan.job = [&page, kind](std::size_t index) {
    const PageCell& c = page.pieces[index];
    return PieceJob{c.left, c.top, c.width, c.height, kind, c.file};
  };
  run.savePieces(picture, plan, layout);
  if (request.page == kt::pages::PageStyle::Email) {
    run.addWarning(kt::pages::mailPicturesWarning(run.bytesSaved()));
  }
}

}  // namespace kt::split
