#include "split/styled_split.h"

#include <vector>

#include "pages/styled_page.h"
#include "pieces/piece_format.h"

namespace kt::split {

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

  // Each piece in every format the page offers, one after the other, the
  // page's own (the last) under the name the page gives it.
  std::vector<const PieceFormat*> formats;
  for (const Format& f : offeredFormats(request)) formats.push_back(&pieceFormat(f));
  const QString ownExtension = pieceExtension(request.format, layout);
  PiecePlan plan;
  plan.count = page.pieces.size() * formats.size();
  plan.job = [&page, &formats, &ownExtension, kind, layout](std::size_t index) {
    const PageCell& c = page.pieces[index / formats.size()];
    const PieceFormat* format = formats[index % formats.size()];
    PieceJob job{c.left, c.top, c.width, c.height, kind, c.file};
    if (formats.size() > 1) {
      job.fileName.chop(ownExtension.size());
      job.fileName += format->extension(layout);
      job.format = format;
    }
    return job;
  };
  run.savePieces(picture, plan, layout);
}

}  // namespace kt::split
