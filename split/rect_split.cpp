#include "split/rect_split.h"

#include "gif/spacer_image.h"
#include "split/piece_format.h"

namespace kt::split {

void splitRects(const QImage& picture, const RectGrid& grid,
                std::span<const workspace::TMRect> rects, SplitRun& run) {
  const QString extension = pieceExtension(run.request().format, LayoutKind::CustomPieces);
  for (const QByteArray& line : rectScriptLines()) run.appendLine(line);
  for (const QByteArray& line : rectBodyStartLines(picture.width())) run.appendLine(line);

  const std::vector<uint8_t> spacer = kt::gif::makeSpacerImage();
  run.saveFile("0" + extension, QByteArray(reinterpret_cast<const char*>(spacer.data()),
                                           static_cast<qsizetype>(spacer.size())));

  for (const QByteArray& line : rectTableLines(grid, rects, extension)) run.appendLine(line);

  for (std::size_t i = 0; i < grid.cells.size(); ++i) {
    const workspace::TMRect& cell = grid.cells[i];
    if (isCleared(cell)) continue;
    run.savePiece(PieceRaster::cut(picture, cell.x1, cell.y1, cell.x2 - cell.x1, cell.y2 - cell.y1,
                                   RasterKind::Device),
                  QString::number(i + 1), LayoutKind::CustomPieces);
  }
}

}  // namespace kt::split
