/*
 * Writes the page lines and the files of a rectangle layout through one run. The lines are
 * appended in page order, with the spacer saved between the body start and the table, and the
 * pieces are cut last. One extension serves the spacer, the table lines and the piece names, which
 * keeps them in agreement.
 */
#include "split/rect_split.h"

#include <vector>

#include "pieces/piece_format.h"
#include "pieces/piece_job.h"

namespace kt::split {

using kt::pages::isCleared;
using kt::pages::rectBodyStartLines;
using kt::pages::RectGrid;
using kt::pages::rectScriptLines;
using kt::pages::rectTableLines;
using kt::pieces::LayoutKind;
using kt::pieces::pieceExtension;
using kt::pieces::pieceFormat;
using kt::pieces::PieceJob;
using kt::pieces::PiecePlan;
using kt::raster::RasterKind;

void splitRects(const PictureRows& picture, int pictureWidth, const RectGrid& grid,
                std::span<const workspace::TMRect> rects, SplitRun& run) {
  const QString extension = pieceExtension(run.request().format, LayoutKind::CustomPieces);
  for (const QByteArray& line : rectScriptLines()) run.appendLine(line);
  for (const QByteArray& line : rectBodyStartLines(pictureWidth)) run.appendLine(line);

  // The spacer is one pixel, whatever the format.
  run.saveFile("0" + extension, pieceFormat(run.request().format).spacer(), QSize(1, 1));

  for (const QByteArray& line : rectTableLines(grid, rects, extension)) run.appendLine(line);

  // Every live cell, in cell order, named by its number.
  std::vector<std::size_t> live;
  for (std::size_t i = 0; i < grid.cells.size(); ++i) {
    if (!isCleared(grid.cells[i])) live.push_back(i);
  }
  // The plan counts live cells only, while names keep the cell's place in the whole grid. With
  // cells 0 to 2 and cell 1 cleared, `live` is {0, 2}, so index 1 gives cell 2, named "3". Names
  // start at 1, so none meets the spacer's "0".
  PiecePlan plan;
  plan.count = live.size();
  plan.job = [&grid, &live, &extension](std::size_t index) {
    const std::size_t n = live[index];
    const workspace::TMRect& cell = grid.cells[n];
    return PieceJob{cell.x1,
                    cell.y1,
                    cell.x2 - cell.x1,
                    cell.y2 - cell.y1,
                    RasterKind::Device,
                    QString::number(n + 1) + extension};
  };
  run.savePieces(picture, plan, LayoutKind::CustomPieces);
}

}  // namespace kt::split
