/*
 * Routes pointer, key, file and undo actions to the line layout or the rectangle layout, chosen by
 * the active page or by the action itself, and keeps an undo history for each. Pointer positions
 * are first pulled to edges or the block grid, then handed to the layout with the canvas it draws
 * on. A drag is recorded from a snapshot taken at the press to the state after the release; other
 * edits pass through editLines or editRects, which take snapshots around them. Taking a new
 * picture resets the layouts, the histories and any open snapshot.
 */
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
  // Read before the call below, which moves the loaded picture away.
  const bool preview = loaded.reduction > 1;
  takePicture(std::move(loaded));
  // Set only after takePicture, which clears both members; a picture loaded at full size therefore
  // leaves them empty.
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
  // For a preview the size is that of the full picture, not of the reduced pixels, so cuts,
  // snapping and grid limits work in full-size coordinates. The image must already be in place, as
  // its own size is used otherwise.
  m_size = m_reduction > 1 ? loaded.fullSize : m_picture.size();
  m_previewFile.clear();
  m_previewAdjust = {};
  forgetMarks(&m_picture);
  m_pictureChosen = true;
  m_equal.fill(m_size.width(), m_size.height());
  // The new picture carries no marks, and its layouts no history.
  m_lines.pictureLoaded();
  m_rects.pictureLoaded();
  m_lineHistory.clear();
  m_rectHistory.clear();
  // An open drag's snapshot describes the old picture's layout. If it stayed, the next release
  // would record a step starting from that layout.
  m_lineGesture.reset();
  m_rectGesture.reset();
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
  // The block grid matters only when cutting by count; in other modes none is passed. The call is
  // qualified because this method's name hides the free function.
  const EqualChoice choice = m_equal.choice();
  try {
    return kt::workspace::equalCuts(m_size, choice,
                                    choice.mode == EqualMode::Count ? m_snapGrid : std::nullopt);
  } catch (const kt::Error&) {
    return std::nullopt;  // the counter says why
  }
}

// Rectangles are numbered from 1, so 0 leaves none out. It is passed when a line or a new
// rectangle is being drawn.
SnapTargets Workspace::targetsWithout(int rect) const {
  return snapTargets(m_size, m_rects.RectList(), rect, m_lines.store(), m_snapGrid);
}

// The pointer only decides the line's direction; the place that snaps is the press point. A
// horizontal line is pulled along y, any other along x, so at most one guide is set. Without a
// target in reach the result is empty.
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

// Changes the pointer position rather than the rectangle, so the layout's own move code does the
// rest. The offsets give the dragged edges relative to the pointer: pointer 50 with offsets -10
// and 30 has edges at 40 and 80, and a pull of 2 onto a target at 82 makes the pointer 52.
void Workspace::snapRectDrag(int& x, int& y) {
  m_guides = {};
  const RectLayout::DragEdges drag = m_rects.dragEdges();
  if (!m_edgeSnapping || drag.rect == 0) return;
  // Each axis moves by what pulls the nearest of its edges onto a target.
  auto axis = [this](int& pointer, const std::vector<int64_t>& offsets,
                     const std::vector<int>& targets, std::optional<int>& guide) {
    // Sums are 64-bit because a pointer and an offset near int's limits could overflow; the moved
    // pointer is clamped back below.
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
  // Comes before the layouts see the press, so the snapshot holds the layout as it was and one
  // undo step covers the whole drag.
  beginGesture();
  m_guides = {};
  switch (m_page) {
    case LayoutPage::CustomLines:
      m_snapDrag = m_snapGrid.has_value();
      if (m_snapDrag) snapPoint(m_snapGrid, m_size, x, y);
      m_lines.press(canvas(), x, y);
      // Collected once per press; the moves and the release that follow reuse this list.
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
      // Runs after the edge snapping, so with both on the grid has the last word on the corner.
      if (m_snapDrag && shape == PointerShape::Default) snapPoint(m_snapGrid, m_size, x, y);
      m_rects.press(x, y, leftButton);
      // When moving or resizing, the press is what settles which rectangle is dragged, so its
      // targets can only be collected now. That rectangle is left out, or its own edges would hold
      // it in place.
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
      // Only the guide is wanted here, so the result is dropped. The line is put on the snapped
      // place by the release.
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
      // Asked before the release, while the layout still reports the drag. snapLine sets the
      // guides again, which is why they are cleared after it.
      const std::optional<int> snapped = m_lines.dragging() ? snapLine(x, y) : std::nullopt;
      m_guides = {};
      m_lines.release(canvas(), x, y, snapped);
      endGesture();
      return true;
    }
    case LayoutPage::CustomPieces:
      m_snapDrag = false;
      m_guides = {};
      // Takes no position: the rectangle stays where the last move put it. endGesture must follow,
      // so that the recorded state includes what the release does.
      m_rects.release(canvas());
      endGesture();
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
  editLines([&] { m_lines.replaceStore(canvas(), entries); });
  // Marked after the edit is recorded, so the list just read from the file counts as saved and is
  // not reported by unsavedLayouts.
  m_lineHistory.markSaved();
}

void Workspace::takeRectangleFile(const std::vector<TMRect>& records) {
  editRects([&] { m_rects.replaceList(canvas(), records); });
  m_rectHistory.markSaved();
  m_page = LayoutPage::EqualPieces;
}

void Workspace::undoLine() {
  editLines([this] { m_lines.undo(canvas()); });
}

void Workspace::removeAllLines() {
  editLines([this] { m_lines.removeAll(canvas(), m_page == LayoutPage::CustomLines); });
}

void Workspace::undoRect() {
  editRects([this] { m_rects.undo(canvas()); });
}

void Workspace::removeAllRects() {
  editRects([this] { m_rects.removeAll(canvas()); });
}

QString Workspace::storeProperties(int n, const QString& url, const QString& moImg,
                                   const QString& alt, std::optional<RectPlace> place) {
  QString refused;
  editRects([&] {
    // A rectangle taken away since the dialog opened keeps no place; its
    // record still takes the texts.
    if (place && n <= m_rects.RectCount()) {
      refused = m_rects.place(canvas(), n, *place);
      // The place is tried first, and a refusal leaves before the texts are stored, so nothing is
      // half stored and the reason reaches the caller.
      if (!refused.isEmpty()) return;
    }
    m_rects.storeProperties(n, url, moImg, alt);
  });
  return refused;
}

namespace {

// The step of an arrow key along one axis from an edge at `edge`: one
// pixel, or with `large` ten, or to the next line of a grid of `step`
// pixels (0: no grid).
int nudgeStep(int direction, bool large, int edge, int step) {
  if (direction == 0) return 0;
  if (!large) return direction;
  if (step <= 0) return 10 * direction;
  const int64_t s = step;
  // Division rounds toward zero, so negative edges need the adjustment to find the grid line at or
  // below: with a step of 8, -3 gives -8.
  const int64_t below = (int64_t{edge} >= 0 ? int64_t{edge} / s : (int64_t{edge} - s + 1) / s) * s;
  // With a step of 8, an edge at 13 goes up to 16 (+3) or down to 8 (-5); an edge already on 16
  // goes down a full step to 8.
  const int64_t target = direction > 0 ? below + s : (below == edge ? below - s : below);
  return static_cast<int>(std::clamp<int64_t>(target - edge, -s, s));
}

}  // namespace

bool Workspace::nudgeSelection(int dx, int dy, bool large) {
  const int n = m_rects.selection();
  // The selection may be 0 or lie beyond the list, and rect(n) needs a number that exists.
  if (n < 1 || n > m_rects.RectCount()) return false;
  const TMRect& r = m_rects.rect(n);
  // Both steps are measured from the x1, y1 corner and worked out before the edit, since r refers
  // into the list that the edit changes.
  const int stepX = nudgeStep(dx, large, r.x1, m_snapGrid ? m_snapGrid->width : 0);
  const int stepY = nudgeStep(dy, large, r.y1, m_snapGrid ? m_snapGrid->height : 0);
  bool moved = false;
  editRects([&] { moved = m_rects.nudge(canvas(), stepX, stepY); });
  return moved;
}

bool Workspace::removeSelection() {
  bool removed = false;
  editRects([&] { removed = m_rects.removeSelection(canvas()); });
  return removed;
}

Workspace::LineHistory::State Workspace::lineState() const {
  const QStringList& store = m_lines.store();
  // The undo button's state is stored with the lines, so that stepping through the history
  // restores both together.
  return {std::vector<QString>(store.begin(), store.end()), m_lines.undoEnabled()};
}

Workspace::RectHistory::State Workspace::rectState() const {
  return {m_rects.records(), m_rects.undoEnabled()};
}

void Workspace::putLines(const LineHistory::State& state) {
  m_lines.restore(canvas(), QStringList(state.items.begin(), state.items.end()),
                  state.buttonsEnabled);
}

void Workspace::putRects(const RectHistory::State& state, int selected) {
  m_rects.restore(canvas(), state.items, state.buttonsEnabled, m_page == LayoutPage::CustomPieces,
                  selected);
}

namespace {

// Runs an edit of a layout and records it as a step. A gesture under way
// (a drag while a key edits) is split around it: what it did so far is a
// step before the edit's, and it goes on from the layout the edit left.
template <typename History, typename Get, typename Edit>
void recordEdit(History& history, std::optional<typename History::State>& gesture, Get get,
                Edit&& edit) {
  // If a drag began at state A, has reached B, and the edit leads to C, the steps are A to B and B
  // to C, and the drag's snapshot becomes C.
  if (gesture) history.record(*gesture, get());
  const typename History::State before = get();
  try {
    edit();
  } catch (...) {
    // A failed edit may have changed part of the layout, so what it left is recorded too;
    // otherwise the history would no longer match the layout. The error then goes on to the
    // caller.
    history.record(before, get());
    if (gesture) gesture = get();
    throw;
  }
  history.record(before, get());
  if (gesture) gesture = get();
}

// Takes a step of the history back (or does it again) on the layout.
template <typename History, typename Get, typename Put>
bool stepHistory(History& history, std::optional<typename History::State>& gesture, Get get,
                 Put put, bool back) {
  // An open drag is recorded first, so that undo starts from what is on the picture now.
  if (gesture) history.record(*gesture, get());
  typename History::State state = get();
  const auto changed = back ? history.undo(state) : history.redo(state);
  if (changed) put(state, *changed);
  // The drag restarts from the state just put back; with the old snapshot its release would record
  // the undo itself as a new change.
  if (gesture) gesture = get();
  return changed.has_value();
}

}  // namespace

template <typename Edit>
void Workspace::editLines(Edit&& edit) {
  recordEdit(
      m_lineHistory, m_lineGesture, [this] { return lineState(); }, std::forward<Edit>(edit));
}

template <typename Edit>
void Workspace::editRects(Edit&& edit) {
  recordEdit(
      m_rectHistory, m_rectGesture, [this] { return rectState(); }, std::forward<Edit>(edit));
}

bool Workspace::undoEdit() { return stepEdit(true); }
bool Workspace::redoEdit() { return stepEdit(false); }

bool Workspace::stepEdit(bool back) {
  switch (m_page) {
    case LayoutPage::CustomLines:
      return stepHistory(
          m_lineHistory, m_lineGesture, [this] { return lineState(); },
          [this](const LineHistory::State& state, auto) { putLines(state); }, back);
    case LayoutPage::CustomPieces:
      // The rectangle the step changed is selected, when it changed one.
      return stepHistory(
          m_rectHistory, m_rectGesture, [this] { return rectState(); },
          [this](const RectHistory::State& state, const auto& changed) {
            // The history counts from 0 and rectangles from 1, so a single change at index 2
            // selects rectangle 3. Several changes select none.
            putRects(state, changed.count == 1 ? static_cast<int>(changed.first) + 1 : 0);
          },
          back);
    case LayoutPage::EqualPieces:
      break;
  }
  return false;
}

void Workspace::beginGesture() {
  // A snapshot already open is kept, so a second button pressed during a drag stays within the
  // same step.
  if (m_page == LayoutPage::CustomLines && !m_lineGesture) m_lineGesture = lineState();
  if (m_page == LayoutPage::CustomPieces && !m_rectGesture) m_rectGesture = rectState();
}

void Workspace::endGesture() {
  // Looks at both snapshots whatever the page, so one left open by a page change is closed at the
  // next handled release.
  if (m_lineGesture) m_lineHistory.record(*m_lineGesture, lineState());
  if (m_rectGesture) m_rectHistory.record(*m_rectGesture, rectState());
  m_lineGesture.reset();
  m_rectGesture.reset();
}

void Workspace::layoutSaved(LayoutPage page) {
  if (page == LayoutPage::CustomLines) m_lineHistory.markSaved();
  if (page == LayoutPage::CustomPieces) m_rectHistory.markSaved();
}

// Reports how many items each changed layout holds now. A layout emptied since it was saved gives
// 0, so discardQuestion does not mention it.
Workspace::Unsaved Workspace::unsavedLayouts() const {
  Unsaved unsaved;
  if (!m_lineHistory.atSaved()) unsaved.lines = static_cast<int>(m_lines.store().size());
  if (!m_rectHistory.atSaved()) unsaved.rects = m_rects.RectCount();
  return unsaved;
}

// Three lines and one rectangle give "Discard the 3 cut lines and the rectangle?". An empty result
// means there is nothing to ask.
QString discardQuestion(const Workspace::Unsaved& unsaved) {
  QStringList parts;
  if (unsaved.lines == 1) parts << QStringLiteral("the cut line");
  if (unsaved.lines > 1) parts << QStringLiteral("the %1 cut lines").arg(unsaved.lines);
  if (unsaved.rects == 1) parts << QStringLiteral("the rectangle");
  if (unsaved.rects > 1) parts << QStringLiteral("the %1 rectangles").arg(unsaved.rects);
  if (parts.isEmpty()) return QString();
  return QStringLiteral("Discard %1?").arg(parts.join(QStringLiteral(" and ")));
}

// Hides the page's marks for as long as the object lives. The page is remembered, so the
// destructor brings back the same kind of marks even if the page changes meanwhile. Lines are
// toggled only when shown, as the toggle would otherwise turn them on.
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
  // The lent picture is emptied before the marks are drawn again: while it still shares the
  // pixels, the first mark drawn would force a copy of the whole picture.
  if (m_lent != nullptr) *m_lent = Picture();
  if (m_lines) {
    m_workspace.m_lines.toggleLines(m_workspace.canvas());
  } else if (m_page == LayoutPage::CustomPieces) {
    m_workspace.m_rects.showAllOutlines(m_workspace.canvas());
  }
}

// The destructor writes to the borrower's picture, so that object must outlive this one. Only the
// last picture lent is remembered and emptied.
void Workspace::MarksOff::lendPicture(Picture& to) {
  to = m_workspace.m_picture;
  m_lent = &to;
}

}  // namespace kt::workspace
