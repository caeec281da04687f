#include "workspace/ui/equal_preview.h"

#include <QPainter>
#include <QSize>
#include <cmath>
#include <vector>

#include "workspace/ui/mark_overlay.h"
#include "workspace/workspace.h"

namespace kt::workspace {

void paintEqualPreview(QPainter& painter, const Workspace& workspace, double scale,
                       const QSize& view) {
  if (workspace.page() != LayoutPage::EqualPieces) return;
  const std::optional<EqualCuts> cuts = workspace.equalCuts();
  if (!cuts) return;
  // The line at a cut runs along the first pixel column or row of the piece
  // that starts there.
  auto at = [scale](int coordinate) { return std::floor(coordinate * scale) + 0.5; };
  const double right = view.width();
  const double bottom = view.height();
  std::vector<QLineF> lines;
  lines.reserve(cuts->xs.size() + cuts->ys.size());
  for (std::size_t i = 1; i + 1 < cuts->xs.size(); ++i) {
    lines.emplace_back(at(cuts->xs[i]), 0.0, at(cuts->xs[i]), bottom);
  }
  for (std::size_t i = 1; i + 1 < cuts->ys.size(); ++i) {
    lines.emplace_back(0.0, at(cuts->ys[i]), right, at(cuts->ys[i]));
  }
  drawDashedMarks(painter, lines);
}

}  // namespace kt::workspace
