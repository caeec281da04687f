#include "split/styled_split.h"

#include <algorithm>

#include "pages/page_density.h"
#include "pages/styled_page.h"

namespace kt::split {

using kt::pages::densityFile;
using kt::pages::densityModel;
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
  PageOptions options{request.baseUrl, request.pictureName + pieceExtension(request.format, layout),
                      request.zoomTiles};
  const PageStyleRow& style = pageStyle(request.page);
  if (style.pyramid || request.density <= 1) return style.build(model, options);
  // The page is laid out in CSS pixels.
  options.density = request.density;
  return style.build(densityModel(model, request.density), options);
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
  const int density = style.pyramid ? 1 : std::max(1, request.density);
  plan.count = page.pieces.size() * static_cast<std::size_t>(density);
  const int width = picture.width();
  const int height = picture.height();
  plan.job = [&page, kind, density, width, height](std::size_t index) {
    const auto n = static_cast<std::size_t>(density);
    const PageCell& c = page.pieces[index / n];
    if (density == 1) return PieceJob{c.left, c.top, c.width, c.height, kind, c.file};
    // The cell is in CSS pixels: its area of the picture, cut as it is for
    // the picture's own density and resampled for each lower one, from 1x.
    const int level = static_cast<int>(index % n) + 1;
    const int left = std::min(c.left * density, width);
    const int top = std::min(c.top * density, height);
    // The picture's far edges stay where they are, though the CSS edge
    // went to the nearest whole CSS pixel.
    const int cssWidth = (width + density / 2) / density;
    const int cssHeight = (height + density / 2) / density;
    const int right = c.left + c.width >= cssWidth ? width : (c.left + c.width) * density;
    const int bottom = c.top + c.height >= cssHeight ? height : (c.top + c.height) * density;
    PieceJob job{left, top, right - left, bottom - top, kind, densityFile(c.file, level)};
    if (level < density) {
      job.outWidth = c.width * level;
      job.outHeight = c.height * level;
    }
    return job;
  };
  run.savePieces(picture, plan, layout);
  if (request.page == kt::pages::PageStyle::Email) {
    run.addWarning(kt::pages::mailPicturesWarning(run.bytesSaved()));
  }
}

}  // namespace kt::split
