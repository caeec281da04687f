#pragma once

#include <QSize>
#include <QString>
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "workspace/mark_canvas.h"
#include "workspace/tmrect.h"

namespace kt::workspace {

// The pointer shape over the picture on the rectangles page; it decides what
// the next left press does. The main window maps it to a cursor.
enum class PointerShape { Default, Hand, VSplit, HSplit };

// Edges of a rectangle as EdgeAt numbers them.
enum class Edge { None = 0, Top = 1, Right = 2, Bottom = 3, Left = 4 };

// A rectangle's place as the properties dialog gives it: its left and top
// edges and its size, in picture pixels.
struct RectPlace {
  int64_t x = 0;
  int64_t y = 0;
  int64_t width = 0;
  int64_t height = 0;

  friend bool operator==(const RectPlace&, const RectPlace&) = default;
};

// What the properties dialog shows for the rectangle under a double click.
struct RectProperties {
  int number = 0;   // becomes the dialog's EditedRect
  QString caption;  // "[ (w,h) ]"
  QString url;
  QString MOImg;
  QString ALT;
  RectPlace place;
};

// Two records alike for the edit history: the same edges, grid fields and
// texts; whether the outline is drawn does not count.
struct SameRect {
  bool operator()(const TMRect& a, const TMRect& b) const {
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 && a.rowSpan == b.rowSpan &&
           a.colSpan == b.colSpan && a.row == b.row && a.col == b.col && a.url == b.url &&
           a.MOImg == b.MOImg && a.ALT == b.ALT;
  }
};

// The custom pieces layout: up to 1000 rectangles, numbered from 1, drawn,
// moved and resized with the mouse. Outlines are inverted into the
// picture's pixels, so every call that may draw takes the current picture.
// Rectangles may touch but no corner of one may lie strictly inside
// another. The main window reads the texts and flags after each call.
class RectLayout {
 public:
  // Rectangles 1 to RectCount() in order; element 0 is rectangle 1.
  int RectCount() const { return m_count; }
  std::span<const TMRect> RectList() const {
    return std::span<const TMRect>(m_list.data(), static_cast<size_t>(m_count));
  }
  // Any record of the list, 1 to kMaxRects, also beyond RectCount().
  const TMRect& rect(int n) const { return m_list.at(static_cast<size_t>(n - 1)); }

  // Queries: rectangles are examined from 1 upwards, the first match wins,
  // 0 means none.
  int pointInside(int x, int y) const;  // strictly inside
  int pointOnEdge(int x, int y) const;  // on an edge, corners excluded
  // The edge of rectangle n under the point: the last of the tests top,
  // right, bottom, left that holds; None unless pointOnEdge gives n.
  Edge edgeAt(int x, int y, int n) const;
  // True when a corner of some rectangle lies strictly inside some rectangle.
  bool anyCornerInside() const;
  // True when rectangle n's outline is drawn and it reaches beyond the
  // picture on any side.
  bool outsidePicture(int n, QSize picture) const;
  // The rectangle that holds the centre of r strictly inside, else the one
  // whose edge passes through it; 0 when there is none.
  int rectAtCentre(const TMRect& r) const;

  // Outlines: drawing one twice restores the picture.
  void showOutline(MarkCanvas picture, int n);
  void hideOutline(MarkCanvas picture, int n);
  void showAllOutlines(MarkCanvas picture);
  void hideAllOutlines(MarkCanvas picture);

  // Empties the list and clears the drag state; the records' texts stay.
  void resetRectangles();

  // Mouse on the picture while the rectangles page is active. Without the
  // left button a move only chooses the pointer shape; with it held it
  // drags what the last left press started.
  PointerShape hover(int x, int y);
  void press(int x, int y, bool leftButton);
  void drag(MarkCanvas picture, int x, int y);
  void move(MarkCanvas picture, int x, int y, bool leftHeld);
  void release(MarkCanvas picture);

  // What the drag under way moves with the pointer, for snapping: the
  // rectangle, and on each axis the offsets from the pointer of its edges
  // that follow it (a new rectangle's moving corner and a dragged edge: 0
  // on their axes; a moved rectangle: both its sides). rect 0: no drag.
  struct DragEdges {
    int rect = 0;
    std::vector<int64_t> xs, ys;
  };
  DragEdges dragEdges() const;

  // The Undo and Remove All buttons.
  void undo(MarkCanvas picture);
  void removeAll(MarkCanvas picture);

  // A new picture was loaded: it carries no outlines; the list is emptied.
  void pictureLoaded();

  // A rectangle cutting file was read: hides the current outlines and takes
  // the records as they are (at most kMaxRects), none drawn. Undo and
  // Remove All are enabled when the new list is not empty.
  void replaceList(MarkCanvas picture, const std::vector<TMRect>& records);

  // The properties dialog: the rectangle strictly around the point, if any,
  // or rectangle n (nullopt beyond RectCount), and storing the dialog's
  // texts into record number n (1 to kMaxRects; other numbers store
  // nothing).
  std::optional<RectProperties> propertiesAt(int x, int y) const;
  std::optional<RectProperties> propertiesOf(int n) const;
  void storeProperties(int n, const QString& url, const QString& MOImg, const QString& ALT);

  // The dialog's numbers for rectangle n (1 to RectCount): the rectangle
  // takes the place unless it would reach beyond the picture or break the
  // overlap rule; then it stays and the message says why.
  QString place(MarkCanvas picture, int n, RectPlace place);

  // The selection: the rectangle the last left press grabbed or drew, shown
  // over the view only; 0 for none. Edits that renumber the list keep it on
  // its rectangle or clear it.
  int selection() const { return m_selection; }
  void select(int n) { m_selection = n >= 0 && n <= m_count ? n : 0; }
  // The next rectangle by number (direction 1) or the one before (-1),
  // going round; the first or the last when none is selected.
  void selectNext(int direction);
  // Moves the selection by dx, dy pixels as a whole; false, moving nothing,
  // when it would reach beyond the picture or break the overlap rule.
  bool nudge(MarkCanvas picture, int dx, int dy);
  // Removes the selected rectangle; those after it move up a number.
  bool removeSelection(MarkCanvas picture);

  // The rectangles 1 to RectCount() as records, none drawn.
  std::vector<TMRect> records() const;
  // An edit taken back or done again: the records become the list, drawn
  // when `shown`; a drag under way ends; `selected` becomes the selection.
  void restore(MarkCanvas picture, const std::vector<TMRect>& records, bool buttonsEnabled,
               bool shown, int selected);

  // The pointer's distance from an edge below which an edge drag stands
  // still, in picture pixels: 2 screen pixels at the view's scale (2 at
  // true size).
  void setEdgeMargin(double pixels) { m_edgeMargin = pixels; }

  // Shown by the main window.
  PointerShape pointerShape() const { return m_shape; }
  const QString& counterText() const { return m_counterText; }
  const QString& instructionText() const { return m_instructionText; }
  bool undoEnabled() const { return m_buttonsEnabled; }
  bool removeAllEnabled() const { return m_buttonsEnabled; }
  bool saveShown() const { return m_saveShown; }

 private:
  enum class DragMode { None, Add, Move, Resize };

  TMRect& at(int n) { return m_list[static_cast<size_t>(n - 1)]; }
  const TMRect& at(int n) const { return m_list[static_cast<size_t>(n - 1)]; }
  void clearDragState();
  void updateCounter();
  void showDragText(const TMRect& r);
  void dragNewRect(MarkCanvas picture, int x, int y);
  void dragEdge(MarkCanvas picture, int x, int y);
  void dragWhole(MarkCanvas picture, int x, int y);
  // Rectangle n takes the corners of `to` unless the overlap rule or the
  // picture refuses them; its outline follows.
  bool tryCorners(MarkCanvas picture, int n, const TMRect& to);
  // A rectangle other than n that rectangle n overlaps under the rule; 0.
  int overlapPartner(int n) const;

  std::array<TMRect, kMaxRects> m_list;
  int m_count = 0;

  PointerShape m_shape = PointerShape::Default;
  DragMode m_mode = DragMode::None;
  int m_selected = 0;
  int m_selection = 0;
  Edge m_edge = Edge::None;
  // Taken at a press that grabs a whole rectangle: pointer minus x1 and y1,
  // x2 and y2 minus pointer.
  int64_t m_toLeft = 0, m_toTop = 0, m_toRight = 0, m_toBottom = 0;

  QString m_counterText = QStringLiteral("0 rectangle");
  QString m_instructionText = QStringLiteral("Use mouse to draw spliting rectangles!");
  bool m_buttonsEnabled = false;
  bool m_saveShown = false;
  double m_edgeMargin = 2.0;
};

}  // namespace kt::workspace
