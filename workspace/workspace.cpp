#include "workspace/workspace.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "platform/error.h"
#include "workspace/mark_pen.h"

namespace kt::workspace {

using kt::jpeg::BlockGrid;
using kt::jpeg::snapToGrid;
using kt::picture::AdjustOptions;
using kt::picture::LoadedPicture;
using kt::picture::PictureBudget;

void Workspace::leaveForLoad() {
  m_page = LayoutPage::EqualPieces;
  onPageChanged(canvas(), LayoutPage::EqualPieces, true, m_lines, m_rects);
}

QString Workspace::loadPicture(const QString& file, const PictureBudget& budget,
                               const AdjustOptions& adjust) {
  LoadedPicture loaded = kt::picture::loadPicture(file, budget, adjust);
  QString warning = std::move(loaded.warning);
  const bool preview = loaded.reduction > 1;
  takePicture(std::move(loaded));
  if (preview) {
    m_previewFile = file;
    m_previewAdjust = adjust;
  }
  return warning;
}

void Workspace::takePicture(LoadedPicture loaded) {
  m_pictureExt = std::move(loaded.ext);
  m_pictureName = std::move(loaded.name);
  m_picture = std::move(loaded.image);
  m_reduction = std::max(loaded.reduction, 1);
  m_size = m_reduction > 1 ? loaded.fullSize : m_picture.size();
  m_previewFile.clear();
  m_previewAdjust = {};
  forgetMarks(&m_picture);
  m_pictureChosen = true;
  m_equal.fill(m_size.width(), m_size.height());
  // The new picture carries no marks.
  m_lines.pictureLoaded();
  m_rects.pictureLoaded();
}

void Workspace::changePage(LayoutPage page) {
  m_page = page;
  onPageChanged(canvas(), page, m_pictureChosen, m_lines, m_rects);
}

namespace {

void snapPoint(const std::optional<BlockGrid>& grid, QSize picture, int& x, int& y) {
  if (!grid) return;
  x = snapToGrid(x, grid->width, picture.width());
  y = snapToGrid(y, grid->height, picture.height());
}

}  // namespace

std::optional<EqualCuts> Workspace::equalCuts() const {
  if (!hasPicture()) return std::nullopt;
  const EqualChoice choice = m_equal.choice();
  try {
    return kt::workspace::equalCuts(m_size, choice,
                                    choice.mode == EqualMode::Count ? m_snapGrid : std::nullopt);
  } catch (const kt::Error&) {
    return std::nullopt;  // the counter says why
  }
}

SnapTargets Workspace::targetsWithout(int rect) const {
  return snapTargets(m_size, m_rects.RectList(), rect, m_lines.store(), m_snapGrid);
}

std::optional<int> Workspace::snapLine(int x, int y) {
  m_guides = {};
  if (!m_edgeSnapping) return std::nullopt;
  const QPoint press = m_lines.pressPoint();
  if (m_lines.horizontalAt(x, y)) {
    m_guides.y = snapCoordinate(press.y(), m_targets.ys, m_viewScale).guide;
    return m_guides.y;
  }
  m_guides.x = snapCoordinate(press.x(), m_targets.xs, m_viewScale).guide;
  return m_guides.x;
}

void Workspace::snapRectDrag(int& x, int& y) {
  m_guides = {};
  const RectLayout::DragEdges drag = m_rects.dragEdges();
  if (!m_edgeSnapping || drag.rect == 0) return;
  // Each axis moves by what pulls the nearest of its edges onto a target.
  auto axis = [this](int& pointer, const std::vector<int64_t>& offsets,
                     const std::vector<int>& targets, std::optional<int>& guide) {
    std::vector<int64_t> edges(offsets.size());
    std::transform(offsets.begin(), offsets.end(), edges.begin(),
                   [pointer](int64_t offset) { return pointer + offset; });
    const AxisSnap snap = snapEdges(edges, targets, m_viewScale);
    if (!snap.guide) return;
    pointer = static_cast<int>(std::clamp<int64_t>(
        pointer + snap.offset, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    guide = snap.guide;
  };
  axis(x, drag.xs, m_targets.xs, m_guides.x);
  axis(y, drag.ys, m_targets.ys, m_guides.y);
}

bool Workspace::mouseDown(int x, int y, bool leftButton) {
  m_guides = {};
  switch (m_page) {
    case LayoutPage::CustomLines:
      m_snapDrag = m_snapGrid.has_value();
      if (m_snapDrag) snapPoint(m_snapGrid, m_size, x, y);
      m_lines.press(canvas(), x, y);
      m_targets = targetsWithout(0);
      return true;
    case LayoutPage::CustomPieces: {
      // A press on an edge resizes from the edge where it is; a press
      // elsewhere (not inside a rectangle) starts a new one at a grid point.
      const PointerShape shape = m_rects.pointerShape();
      m_snapDrag = m_snapGrid.has_value() && leftButton && shape != PointerShape::Hand;
      const bool drawing = leftButton && shape == PointerShape::Default;
      if (drawing) {
        // A new rectangle's first corner snaps as its second does.
        m_targets = targetsWithout(0);
        if (m_edgeSnapping) {
          m_guides.x = snapCoordinate(x, m_targets.xs, m_viewScale).guide;
          m_guides.y = snapCoordinate(y, m_targets.ys, m_viewScale).guide;
          x = m_guides.x.value_or(x);
          y = m_guides.y.value_or(y);
        }
      }
      if (m_snapDrag && shape == PointerShape::Default) snapPoint(m_snapGrid, m_size, x, y);
      m_rects.press(x, y, leftButton);
      if (leftButton && !drawing) m_targets = targetsWithout(m_rects.dragEdges().rect);
      return true;
    }
    case LayoutPage::EqualPieces:
      break;
  }
  return false;
}

bool Workspace::mouseMove(int x, int y, bool leftHeld) {
  switch (m_page) {
    case LayoutPage::CustomLines:
      if (!m_lines.dragging()) return false;
      if (m_snapDrag) snapPoint(m_snapGrid, m_size, x, y);
      m_lines.move(canvas(), x, y);
      snapLine(x, y);
      return true;
    case LayoutPage::CustomPieces:
      if (leftHeld) {
        snapRectDrag(x, y);
      } else {
        m_guides = {};
      }
      if (leftHeld && m_snapDrag) snapPoint(m_snapGrid, m_size, x, y);
      m_rects.move(canvas(), x, y, leftHeld);
      return true;
    case LayoutPage::EqualPieces:
      break;
  }
  return false;
}

bool Workspace::mouseUp(int x, int y) {
  switch (m_page) {
    case LayoutPage::CustomLines: {
      if (m_snapDrag) snapPoint(m_snapGrid, m_size, x, y);
      m_snapDrag = false;
      const std::optional<int> snapped = m_lines.dragging() ? snapLine(x, y) : std::nullopt;
      m_guides = {};
      m_lines.release(canvas(), x, y, snapped);
      return true;
    }
    case LayoutPage::CustomPieces:
      m_snapDrag = false;
      m_guides = {};
      m_rects.release(canvas());
      return true;
    case LayoutPage::EqualPieces:
      break;
  }
  return false;
}

std::optional<RectProperties> Workspace::propertiesAt(int x, int y) const {
  if (m_page != LayoutPage::CustomPieces) return std::nullopt;
  return m_rects.propertiesAt(x, y);
}

void Workspace::takeLineFile(const QStringList& entries) {
  m_page = LayoutPage::EqualPieces;
  m_lines.replaceStore(canvas(), entries);
}

void Workspace::takeRectangleFile(const std::vector<TMRect>& records) {
  m_rects.replaceList(canvas(), records);
  m_page = LayoutPage::EqualPieces;
}

Workspace::MarksOff::MarksOff(Workspace& workspace)
    : m_workspace(workspace), m_page(workspace.m_page) {
  if (m_page == LayoutPage::CustomLines && m_workspace.m_lines.linesShown()) {
    m_workspace.m_lines.toggleLines(m_workspace.canvas());
    m_lines = true;
  } else if (m_page == LayoutPage::CustomPieces) {
    m_workspace.m_rects.hideAllOutlines(m_workspace.canvas());
  }
}

Workspace::MarksOff::~MarksOff() {
  if (m_lent != nullptr) *m_lent = QImage();
  if (m_lines) {
    m_workspace.m_lines.toggleLines(m_workspace.canvas());
  } else if (m_page == LayoutPage::CustomPieces) {
    m_workspace.m_rects.showAllOutlines(m_workspace.canvas());
  }
}

void Workspace::MarksOff::lendPicture(QImage& to) {
  to = m_workspace.m_picture;
  m_lent = &to;
}

}  // namespace kt::workspace
