#include "split/styled_split.h"

#include <algorithm>
#include <vector>

#include "pages/page_density.h"
#include "pages/styled_page.h"
#include "pieces/piece_format.h"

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
using kt::pieces::pieceFormat;
using kt::pieces::PieceFormat;
using kt::pieces::PieceJob;
using kt::pieces::PiecePlan;
using kt::raster::RasterKind;

StyledPage styledPage(const PageModel& model, LayoutKind layout, const SplitRequest& request) {
  PageOptions options{.baseUrl = request.baseUrl,
                      .pictureFile = request.pictureName + pieceExtension(request.format, layout),
                      .zoomTiles = request.zoomTiles,
                      .sources = {}};
  const std::vector<Format> formats = offeredFormats(request);
  for (std::size_t i = 0; i + 1 < formats.size(); ++i) {
    const PieceFormat& format = pieceFormat(formats[i]);
    options.sources.push_back({format.mimeType(), format.extension(layout)});
  }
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

  // Each piece in every format the page offers, one after the other, the
  // page's own (the last) under the name the page gives it.
  std::vector<const PieceFormat*> formats;
  for (const Format& f : offeredFormats(request)) formats.push_back(&pieceFormat(f));
  const QString ownExtension = pieceExtension(request.format, layout);
  PiecePlan plan;
  // And at every density up to the picture's own, from 1x.
  const int density = style.pyramid ? 1 : std::max(1, request.density);
  const auto levels = static_cast<std::size_t>(density);
  plan.count = page.pieces.size() * formats.size() * levels;
  const int width = picture.width();
  const int height = picture.height();
  plan.job = [&page, &formats, &ownExtension, kind, layout, density, levels, width,
              height](std::size_t index) {
    const std::size_t each = formats.size() * levels;
    const PageCell& c = page.pieces[index / each];
    const PieceFormat* format = formats[index % each / levels];
    PieceJob job{c.left, c.top, c.width, c.height, kind, c.file};
    if (formats.size() > 1) {
      job.fileName.chop(ownExtension.size());
      job.fileName += format->extension(layout);
      job.format = format;
    }
    if (density == 1) return job;
    // The cell is in CSS pixels: its area of the picture, cut as it is for
    // the picture's own density and resampled for each lower one.
    const int level = static_cast<int>(index % levels) + 1;
    job.fileName = densityFile(job.fileName, level);
    job.left = std::min(c.left * density, width);
    job.top = std::min(c.top * density, height);
    // The picture's far edges stay where they are, though the CSS edge
    // went to the nearest whole CSS pixel.
    const int right = c.left + c.width >= kt::pages::cssPixels(width, density)
                          ? width
                          : (c.left + c.width) * density;
    const int bottom = c.top + c.height >= kt::pages::cssPixels(height, density)
                           ? height
                           : (c.top + c.height) * density;
    job.width = right - job.left;
    job.height = bottom - job.top;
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
