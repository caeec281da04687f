/*
 * Keeps a list of rectangles, numbered from 1, and lets the caller draw, move, resize and remove
 * them over a picture. hover sets the pointer shape, press turns that shape into a drag mode, drag
 * applies it to the picked rectangle, and release puts the corners in order. Outlines are drawn by
 * inversion, so a second drawing takes them off; the drawn flag tells whether one is there.
 * Corners therefore change while the outline is hidden, and a drag step that breaks the rules is
 * undone. m_selected belongs to the drag, m_selection outlasts it.
 */
#include "workspace/rect_layout.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "workspace/mark_pen.h"
#include "workspace/rect_queries.h"

namespace kt::workspace {

namespace {

// Coordinates from a cutting file may lie anywhere in the 32-bit range, so
// sums and differences are taken in 64 bits and stored back saturated.
int32_t saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Whether the rectangle reaches beyond the picture. Its corners may be out
// of order in the middle of an edge drag, so both edges of an axis count.
bool beyond(const TMRect& r, QSize picture) {
  // An edge may lie on the border itself: in a picture 100 pixels wide, x2 = 100 is allowed and
  // 101 is not.
  return std::min(r.x1, r.x2) < 0 || std::min(r.y1, r.y2) < 0 ||
         std::max(r.x1, r.x2) > picture.width() || std::max(r.y1, r.y2) > picture.height();
}

// Undoes a drag step that the rules refuse.
void restoreCorners(TMRect& r, const TMRect& before) {
  // Copies the corners alone, so the drawn flag and the texts of the rectangle stay. tryCorners
  // and place also use it to put new corners in.
  r.x1 = before.x1;
  r.y1 = before.y1;
  r.x2 = before.x2;
  r.y2 = before.y2;
}

// One pen goes round all four sides, so the dashes run on across the corners. A side leaves its
// end point to the next side, which keeps a corner from being inverted twice. On a canvas without
// pixels the pen paints nothing, but the callers still keep the drawn flag.
void drawOutline(MarkCanvas picture, const TMRect& r) {
  MarkPen pen(picture.pixels());
  pen.moveTo(r.x1, r.y1);
  pen.lineTo(r.x2, r.y1);
  pen.lineTo(r.x2, r.y2);
  pen.lineTo(r.x1, r.y2);
  pen.lineTo(r.x1, r.y1);
}

}  // namespace

int RectLayout::pointInside(int x, int y) const {
  return kt::workspace::pointInside(RectList(), x, y);
}

int RectLayout::pointOnEdge(int x, int y) const {
  return kt::workspace::pointOnEdge(RectList(), x, y);
}

// At a corner two tests match and the later one wins. For a rectangle from (10,10) to (50,40), the
// point (10,10) is Top and then Left, so it gives Left; (50,40) is Right and then Bottom, so it
// gives Bottom.
Edge RectLayout::edgeAt(int x, int y, int n) const {
  if (n == 0 || pointOnEdge(x, y) != n) return Edge::None;
  const TMRect& r = at(n);
  Edge edge = Edge::None;
  if (y == r.y1) edge = Edge::Top;
  if (x == r.x2) edge = Edge::Right;
  if (y == r.y2) edge = Edge::Bottom;
  if (x == r.x1) edge = Edge::Left;
  return edge;
}

// Tests the whole list, not one rectangle. Callers store the new corners first, so this finds a
// moved corner inside a neighbour as well as a neighbour's corner inside the moved rectangle.
bool RectLayout::anyCornerInside() const {
  for (int n = 1; n <= m_count; ++n) {
    const TMRect& r = at(n);
    if (pointInside(r.x1, r.y1) > 0 || pointInside(r.x1, r.y2) > 0 || pointInside(r.x2, r.y1) > 0 ||
        pointInside(r.x2, r.y2) > 0) {
      return true;
    }
  }
  return false;
}

bool RectLayout::outsidePicture(int n, QSize picture) const {
  const TMRect& r = rect(n);
  // A rectangle whose outline is hidden does not count as outside, wherever it lies.
  return r.drawn && beyond(r, picture);
}

int RectLayout::rectAtCentre(const TMRect& r) const {
  return kt::workspace::rectAtCentre(RectList(), r);
}

// The drawn flag must match what is on the picture: without the early return, a second call would
// invert the same pixels again and wipe the outline out.
void RectLayout::showOutline(MarkCanvas picture, int n) {
  TMRect& r = at(n);
  if (r.drawn) return;
  drawOutline(picture, r);
  r.drawn = true;
}

void RectLayout::hideOutline(MarkCanvas picture, int n) {
  TMRect& r = at(n);
  if (!r.drawn) return;
  drawOutline(picture, r);
  r.drawn = false;
}

void RectLayout::showAllOutlines(MarkCanvas picture) {
  for (int n = 1; n <= m_count; ++n) showOutline(picture, n);
}

void RectLayout::hideAllOutlines(MarkCanvas picture) {
  for (int n = 1; n <= m_count; ++n) hideOutline(picture, n);
}

// m_selection is left alone, so the rectangle stays selected after its drag ends.
void RectLayout::clearDragState() {
  m_mode = DragMode::None;
  m_selected = 0;
  m_edge = Edge::None;
  m_toLeft = m_toTop = m_toRight = m_toBottom = 0;
}

void RectLayout::resetRectangles() {
  // Only the count drops; the old records stay in the list until press, replaceList or restore
  // writes over them.
  m_count = 0;
  m_selection = 0;
  clearDragState();
}

void RectLayout::updateCounter() {
  m_counterText = QString::number(m_count) + QStringLiteral(" rectangle(s)");
}

void RectLayout::showDragText(const TMRect& r) {
  m_instructionText =
      QStringLiteral("[ (%1,%2) , (%3,%4) ]").arg(r.x1).arg(r.y1).arg(r.x2).arg(r.y2);
}

PointerShape RectLayout::hover(int x, int y) {
  m_shape = PointerShape::Default;
  if (pointInside(x, y) > 0) m_shape = PointerShape::Hand;
  // The edge test comes second, so an edge takes precedence over the inside of a rectangle.
  if (const int n = pointOnEdge(x, y); n != 0) {
    const Edge edge = edgeAt(x, y, n);
    m_shape =
        edge == Edge::Top || edge == Edge::Bottom ? PointerShape::VSplit : PointerShape::HSplit;
  }
  return m_shape;
}

// The shape left by the last hover decides what the press does, so hover has to run first for the
// same point. If no rectangle is found there after all, the mode stays None and the drag does
// nothing.
void RectLayout::press(int x, int y, bool leftButton) {
  if (!leftButton) return;
  clearDragState();
  m_instructionText = QStringLiteral("(%1,%2)").arg(x).arg(y);
  switch (m_shape) {
    case PointerShape::Hand:
      m_selected = pointInside(x, y);
      if (m_selected != 0) {
        const TMRect& r = at(m_selected);
        // Distances from the pointer to the four sides, kept for the whole drag. With a rectangle
        // from (10,20) to (60,50) pressed at (25,30) they are 15, 10, 35 and 20. They are 64-bit
        // because the corners may lie anywhere in the 32-bit range.
        m_toLeft = int64_t{x} - r.x1;
        m_toTop = int64_t{y} - r.y1;
        m_toRight = int64_t{r.x2} - x;
        m_toBottom = int64_t{r.y2} - y;
        m_mode = DragMode::Move;
      }
      break;
    case PointerShape::VSplit:
    case PointerShape::HSplit:
      m_selected = pointOnEdge(x, y);
      if (m_selected != 0) {
        m_edge = edgeAt(x, y, m_selected);
        m_mode = DragMode::Resize;
      }
      break;
    case PointerShape::Default:
      if (m_count == kMaxRects) {
        m_instructionText = QStringLiteral("At most 1000 rectangles can be drawn.");
        break;
      }
      ++m_count;
      // The record may have been used before; clearing it drops old texts and a drawn flag that
      // would make the first drag step paint an outline that is not there.
      at(m_count) = TMRect{};
      at(m_count).x1 = at(m_count).x2 = x;
      at(m_count).y1 = at(m_count).y2 = y;
      updateCounter();
      m_selected = m_count;
      m_mode = DragMode::Add;
      break;
  }
  // A press that picks nothing keeps the earlier selection.
  if (m_selected != 0) m_selection = m_selected;
}

void RectLayout::dragNewRect(MarkCanvas picture, int x, int y) {
  TMRect& r = at(m_selected);
  hideOutline(picture, m_selected);
  const int32_t oldX2 = r.x2, oldY2 = r.y2;
  r.x2 = x;
  r.y2 = y;
  // The moving corner stays at its last allowed place while the pointer
  // goes on into another rectangle. The picture does not limit new ones.
  if (anyCornerInside()) {
    // Both coordinates go back together, so a refused step does not slide along the neighbour.
    r.x2 = oldX2;
    r.y2 = oldY2;
  }
  showOutline(picture, m_selected);
  showDragText(r);
}

void RectLayout::dragEdge(MarkCanvas picture, int x, int y) {
  TMRect& r = at(m_selected);
  hideOutline(picture, m_selected);
  const TMRect before = r;
  switch (m_edge) {
    case Edge::Top:
      r.y1 = y;
      break;
    case Edge::Right:
      r.x2 = x;
      break;
    case Edge::Bottom:
      r.y2 = y;
      break;
    case Edge::Left:
      r.x1 = x;
      break;
    case Edge::None:
      break;
  }
  // The edge moves only while the pointer is at least 2 screen pixels
  // (m_edgeMargin picture pixels) from every edge line of the rectangle as
  // it stood before this step.
  auto closeTo = [this](int32_t edge, int pointer) {
    return static_cast<double>(std::llabs(int64_t{edge} - pointer)) < m_edgeMargin;
  };
  // Both axes count, so a top edge also stays put while the pointer is near the left or right
  // side. With a margin of 2 and the top edge at 10, a pointer at y = 11 is refused, and at 12 the
  // edge may move there.
  const bool nearAnEdge = closeTo(before.x1, x) || closeTo(before.x2, x) || closeTo(before.y1, y) ||
                          closeTo(before.y2, y);
  if (nearAnEdge || anyCornerInside() || beyond(r, picture.size())) {
    restoreCorners(r, before);
  }
  showOutline(picture, m_selected);
  showDragText(r);
}

void RectLayout::dragWhole(MarkCanvas picture, int x, int y) {
  TMRect& r = at(m_selected);
  hideOutline(picture, m_selected);
  const TMRect before = r;
  // The corners come from the pointer and the distances taken at the press, not from the last
  // step, so refused steps add no drift: once the pointer is back at an allowed place, the
  // rectangle is under it as before.
  r.x1 = saturate(int64_t{x} - m_toLeft);
  r.y1 = saturate(int64_t{y} - m_toTop);
  r.x2 = saturate(int64_t{x} + m_toRight);
  r.y2 = saturate(int64_t{y} + m_toBottom);
  if (anyCornerInside() || beyond(r, picture.size())) {
    restoreCorners(r, before);
  }
  showOutline(picture, m_selected);
  showDragText(r);
}

void RectLayout::drag(MarkCanvas picture, int x, int y) {
  // The rectangle a press picked may have gone since (Undo by keyboard).
  if (m_selected < 1 || m_selected > m_count) return;
  switch (m_mode) {
    case DragMode::Add:
      dragNewRect(picture, x, y);
      break;
    case DragMode::Resize:
      dragEdge(picture, x, y);
      break;
    case DragMode::Move:
      dragWhole(picture, x, y);
      break;
    case DragMode::None:
      break;
  }
}

// Gives the offsets from the pointer at which the moving edges lie, first across and then down; an
// axis without a moving edge stays empty. A rectangle from x = 10 to 60 pressed at x = 25 for a
// move gives -15 and 35 across.
RectLayout::DragEdges RectLayout::dragEdges() const {
  if (m_selected < 1 || m_selected > m_count) return {};
  switch (m_mode) {
    case DragMode::Add:
      return {m_selected, {0}, {0}};
    case DragMode::Resize:
      if (m_edge == Edge::Left || m_edge == Edge::Right) return {m_selected, {0}, {}};
      return {m_selected, {}, {0}};
    case DragMode::Move:
      return {m_selected, {-m_toLeft, m_toRight}, {-m_toTop, m_toBottom}};
    case DragMode::None:
      break;
  }
  return {};
}

void RectLayout::move(MarkCanvas picture, int x, int y, bool leftHeld) {
  if (leftHeld) {
    drag(picture, x, y);
  } else {
    hover(x, y);
  }
}

// Ends the drag and puts corners in order that were dragged past each other: one drawn from
// (50,40) to (10,10) becomes (10,10) to (50,40). overlapPartner relies on this order. Outlines
// that were hidden are shown too.
void RectLayout::release(MarkCanvas picture) {
  clearDragState();
  for (int n = 1; n <= m_count; ++n) {
    TMRect& r = at(n);
    if (r.x1 > r.x2 || r.y1 > r.y2) {
      // A drawn outline is taken off with the corners it was drawn with;
      // redrawing it from other corners would invert other pixels.
      hideOutline(picture, n);
      if (r.x1 > r.x2) std::swap(r.x1, r.x2);
      if (r.y1 > r.y2) std::swap(r.y1, r.y2);
    }
    showOutline(picture, n);
  }
  m_buttonsEnabled = true;
  m_saveShown = true;
}

void RectLayout::undo(MarkCanvas picture) {
  // Has to come before the record is cleared: clearing resets the corners and the drawn flag, and
  // the old outline could no longer be taken off.
  hideAllOutlines(picture);
  if (m_count > 0) {
    at(m_count) = TMRect{};
    if (m_selection == m_count) m_selection = 0;
    --m_count;
  }
  showAllOutlines(picture);
  updateCounter();
}

void RectLayout::removeAll(MarkCanvas picture) {
  // Runs up to the current count, so it must come before the count is reset.
  hideAllOutlines(picture);
  resetRectangles();
  updateCounter();
}

// Takes no canvas and hides nothing, since a newly loaded picture carries no marks to take off.
void RectLayout::pictureLoaded() {
  resetRectangles();
  updateCounter();
}

// Takes over at most kMaxRects records and leaves their outlines hidden. The old outlines go
// first, while their corners are still in the list.
void RectLayout::replaceList(MarkCanvas picture, const std::vector<TMRect>& records) {
  hideAllOutlines(picture);
  clearDragState();
  m_selection = 0;
  m_count = static_cast<int>(std::min<size_t>(records.size(), kMaxRects));
  for (int n = 1; n <= m_count; ++n) {
    at(n) = records[static_cast<size_t>(n - 1)];
    // The flag in a record says nothing about this picture, where the new outline is not drawn
    // yet.
    at(n).drawn = false;
  }
  if (m_count > 0) m_buttonsEnabled = true;
  updateCounter();
}

std::optional<RectProperties> RectLayout::propertiesAt(int x, int y) const {
  return propertiesOf(pointInside(x, y));
}

std::optional<RectProperties> RectLayout::propertiesOf(int n) const {
  // Number 0, for a point in no rectangle, ends here too, so propertiesAt passes its result on
  // unchecked.
  if (n < 1 || n > m_count) return std::nullopt;
  const TMRect& r = at(n);
  RectProperties p;
  p.number = n;
  p.caption = QStringLiteral("[ (%1,%2) ]").arg(int64_t{r.x2} - r.x1).arg(int64_t{r.y2} - r.y1);
  p.url = r.url;
  p.MOImg = r.MOImg;
  p.ALT = r.ALT;
  p.place = {r.x1, r.y1, int64_t{r.x2} - r.x1, int64_t{r.y2} - r.y1};
  return p;
}

void RectLayout::storeProperties(int n, const QString& url, const QString& MOImg,
                                 const QString& ALT) {
  // A number above RectCount (its rectangle undone since the dialog opened)
  // still names a record of the list: the texts wait there unread, and a
  // rectangle drawn later under that number starts with empty texts.
  if (n < 1 || n > kMaxRects) return;
  TMRect& r = at(n);
  r.url = url;
  r.MOImg = MOImg;
  r.ALT = ALT;
}

// Moves a rectangle to new corners if the rules allow it, else puts the old ones back. Either way
// the outline ends up shown or hidden as it was.
bool RectLayout::tryCorners(MarkCanvas picture, int n, const TMRect& to) {
  TMRect& r = at(n);
  const bool drawn = r.drawn;
  hideOutline(picture, n);
  const TMRect before = r;
  restoreCorners(r, to);
  const bool refused = anyCornerInside() || beyond(r, picture.size());
  if (refused) restoreCorners(r, before);
  if (drawn) showOutline(picture, n);
  return !refused;
}

// Returns the lowest number that overlaps rectangle n, or 0. Both directions are tested, because a
// small rectangle within a large one has corners inside it but not the other way round. The
// comparisons are strict, so rectangles that share an edge, such as x 0 to 50 and x 50 to 90, do
// not overlap.
int RectLayout::overlapPartner(int n) const {
  const auto inside = [](const TMRect& r, int x, int y) {
    return r.x1 < x && x < r.x2 && r.y1 < y && y < r.y2;
  };
  const auto cornerIn = [&inside](const TMRect& r, const TMRect& around) {
    return inside(around, r.x1, r.y1) || inside(around, r.x1, r.y2) || inside(around, r.x2, r.y1) ||
           inside(around, r.x2, r.y2);
  };
  for (int m = 1; m <= m_count; ++m) {
    if (m != n && (cornerIn(at(n), at(m)) || cornerIn(at(m), at(n)))) return m;
  }
  return 0;
}

// Returns the reason for a refusal; an empty string means that the rectangle was placed, or that n
// names no rectangle.
QString RectLayout::place(MarkCanvas picture, int n, RectPlace place) {
  if (n < 1 || n > m_count) return QString();
  const QSize size = picture.size();
  if (place.width < 0 || place.height < 0) {
    return QStringLiteral("The width and the height of rectangle %1 cannot be below 0.").arg(n);
  }
  if (place.x < 0 || place.y < 0 || place.x + place.width > size.width() ||
      place.y + place.height > size.height()) {
    return QStringLiteral(
               "Rectangle %1 at X %2, Y %3, %4 \u00d7 %5 pixels would reach beyond the picture "
               "(%6 \u00d7 %7 pixels).")
        .arg(n)
        .arg(place.x)
        .arg(place.y)
        .arg(place.width)
        .arg(place.height)
        .arg(size.width())
        .arg(size.height());
  }
  TMRect to;
  to.x1 = static_cast<int32_t>(place.x);
  to.y1 = static_cast<int32_t>(place.y);
  to.x2 = static_cast<int32_t>(place.x + place.width);
  to.y2 = static_cast<int32_t>(place.y + place.height);
  if (tryCorners(picture, n, to)) return QString();
  // The trial leaves the list as it was, so the partner is found with the
  // rectangle where it would go.
  TMRect& r = at(n);
  const TMRect before = r;
  restoreCorners(r, to);
  const int partner = overlapPartner(n);
  restoreCorners(r, before);
  // The trial tests the whole list, so two other rectangles that overlap refuse the move as well;
  // rectangle n then has no partner to name.
  if (partner == 0) {
    return QStringLiteral("Rectangle %1 cannot go there: rectangles of the layout overlap.").arg(n);
  }
  return QStringLiteral(
             "Rectangle %1 would overlap rectangle %2: a corner of one would lie inside the "
             "other.")
      .arg(n)
      .arg(partner);
}

void RectLayout::selectNext(int direction) {
  if (m_count == 0) {
    m_selection = 0;
  } else if (m_selection == 0) {
    m_selection = direction > 0 ? 1 : m_count;
  } else {
    // Wraps round at both ends. With 3 rectangles, forward from 3 gives (2 + 1) % 3 + 1 = 1, and
    // back from 1 gives (0 + 2) % 3 + 1 = 3.
    m_selection = (m_selection - 1 + (direction > 0 ? 1 : m_count - 1)) % m_count + 1;
  }
}

bool RectLayout::nudge(MarkCanvas picture, int dx, int dy) {
  if (m_selection < 1 || m_selection > m_count) return false;
  TMRect to = at(m_selection);
  to.x1 = saturate(int64_t{to.x1} + dx);
  to.x2 = saturate(int64_t{to.x2} + dx);
  to.y1 = saturate(int64_t{to.y1} + dy);
  to.y2 = saturate(int64_t{to.y2} + dy);
  const bool moved = tryCorners(picture, m_selection, to);
  // Reads the rectangle from the list, so after a refused step the text shows where it still is.
  showDragText(at(m_selection));
  return moved;
}

bool RectLayout::removeSelection(MarkCanvas picture) {
  if (m_selection < 1 || m_selection > m_count) return false;
  // Read before the outlines are hidden, which clears the flag; the selected rectangle's state
  // decides for the whole list.
  const bool shown = at(m_selection).drawn;
  hideAllOutlines(picture);
  clearDragState();
  // Closes the gap, so later rectangles get new numbers: removing 2 of 5 turns 3, 4 and 5 into 2,
  // 3 and 4, and record 5 is cleared.
  for (int n = m_selection; n < m_count; ++n) at(n) = at(n + 1);
  at(m_count) = TMRect{};
  --m_count;
  m_selection = 0;
  if (shown) showAllOutlines(picture);
  updateCounter();
  return true;
}

std::vector<TMRect> RectLayout::records() const {
  std::vector<TMRect> list(RectList().begin(), RectList().end());
  // Whether an outline is on the picture is not part of the saved list; restore takes that as its
  // own argument.
  for (TMRect& r : list) r.drawn = false;
  return list;
}

void RectLayout::restore(MarkCanvas picture, const std::vector<TMRect>& records,
                         bool buttonsEnabled, bool shown, int selected) {
  // Uses the old count and corners, so it must run before the records are replaced.
  hideAllOutlines(picture);
  clearDragState();
  m_count = static_cast<int>(std::min<size_t>(records.size(), kMaxRects));
  for (int n = 1; n <= m_count; ++n) {
    at(n) = records[static_cast<size_t>(n - 1)];
    at(n).drawn = false;
  }
  if (shown) showAllOutlines(picture);
  m_buttonsEnabled = buttonsEnabled;
  select(selected);
  updateCounter();
}

}  // namespace kt::workspace
