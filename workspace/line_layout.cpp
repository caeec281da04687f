#include "workspace/line_layout.h"

#include <cstdlib>
#include <vector>

#include "workspace/line_cuts.h"
#include "workspace/line_entry.h"
#include "workspace/mark_pen.h"

namespace kt::workspace {

void LineLayout::drawBand(MarkCanvas picture) const {
  drawLine(picture.pixels(), m_x0, m_y0, m_xc, m_yc);
}

void LineLayout::drawEntry(MarkCanvas picture, bool horizontal, int position) const {
  if (horizontal) {
    drawLine(picture.pixels(), 0, position, m_width, position);
  } else {
    drawLine(picture.pixels(), position, 0, position, m_height);
  }
}

void LineLayout::press(MarkCanvas picture, int x, int y) {
  // A second press before the release would otherwise leave its band behind.
  if (m_dragging) drawBand(picture);
  m_x0 = m_xc = x;
  m_y0 = m_yc = y;
  m_width = picture.width();
  m_height = picture.height();
  m_dragging = true;
}

void LineLayout::move(MarkCanvas picture, int x, int y) {
  if (!m_dragging) return;
  drawBand(picture);
  m_xc = x;
  m_yc = y;
  drawBand(picture);
}

bool LineLayout::horizontalAt(int x, int y) const {
  return std::llabs(int64_t{m_x0} - x) > std::llabs(int64_t{m_y0} - y);
}

void LineLayout::release(MarkCanvas picture, int x, int y, std::optional<int> snapped) {
  if (m_dragging) drawBand(picture);
  m_dragging = false;
  m_xc = x;
  m_yc = y;
  // No line for a press on the top row or the left column. The line lies at
  // the press point; the release point only gives its direction, and equal
  // extents or a plain click give a vertical line.
  const bool horizontal = horizontalAt(x, y);
  const int position = snapped.value_or(horizontal ? m_y0 : m_x0);
  if (m_x0 > 0 && m_y0 > 0 && position > 0) {
    m_store.append(horizontal ? horizontalEntry(position) : verticalEntry(position));
    // While the lines are off the picture a new one joins them unseen, so
    // that every stored line stays either on the picture or off it.
    if (m_linesShown) drawEntry(picture, horizontal, position);
  }
  m_buttonsEnabled = true;
  m_saveShown = true;
  countLinePieces();
}

void LineLayout::undo(MarkCanvas picture) {
  if (m_store.isEmpty()) return;
  const LineEntry last = parseLineEntry(m_store.last());
  if (m_linesShown) drawEntry(picture, last.horizontal, last.position);
  m_store.removeLast();
  if (m_store.isEmpty()) m_buttonsEnabled = false;
  countLinePieces();
}

void LineLayout::removeAll(MarkCanvas picture, bool pageActive) {
  // Only lines on the picture are erased; drawing hidden ones would leave
  // them there for good once the store is empty.
  if (m_linesShown) toggleLines(picture);
  m_store.clear();
  countLinePieces();
  m_buttonsEnabled = false;
  // On the active page the empty set counts as shown, so that lines drawn
  // next are hidden when the user leaves the page.
  if (pageActive) m_linesShown = true;
}

void LineLayout::restore(MarkCanvas picture, const QStringList& store, bool buttonsEnabled) {
  // Shown lines are erased with the lengths they were drawn with; the lines
  // of every state of the history are the picture's width and height long.
  const bool shown = m_linesShown;
  if (shown) toggleLines(picture);
  m_store = store;
  m_width = picture.width();
  m_height = picture.height();
  if (shown) toggleLines(picture);
  m_buttonsEnabled = buttonsEnabled;
  countLinePieces();
}

void LineLayout::toggleLines(MarkCanvas picture) {
  std::vector<LineEntry> lines;
  lines.reserve(static_cast<size_t>(m_store.size()));
  for (const QString& entry : m_store) lines.push_back(parseLineEntry(entry));
  for (const LineEntry& line : lines) drawEntry(picture, line.horizontal, line.position);
  m_linesShown = !m_linesShown;
}

void LineLayout::countLinePieces() {
  // The line lengths are the picture's size whenever the store holds lines
  // (set by the press that adds one and by a file's load).
  m_counterText =
      QString::number(linePieceCount(m_width, m_height, m_store)) + QStringLiteral(" piece(s)");
}

void LineLayout::pictureLoaded() {
  m_store.clear();
  m_dragging = false;
  countLinePieces();
  m_linesShown = false;
}

void LineLayout::replaceStore(MarkCanvas picture, const QStringList& entries) {
  // Shown lines are erased with the lengths they were drawn with.
  removeAll(picture, false);
  m_width = picture.width();
  m_height = picture.height();
  m_store = entries;
  countLinePieces();
  m_buttonsEnabled = true;
  m_saveShown = true;
}

}  // namespace kt::workspace
