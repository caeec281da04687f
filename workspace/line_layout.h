#pragma once

#include <QLine>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <optional>

#include "workspace/mark_canvas.h"

namespace kt::workspace {

// The custom lines layout: the store of cut lines that run right across the
// picture, the mouse drag that adds them and the buttons that take them
// away. Lines and the rubber band are inverted into the picture's pixels, so
// every call that may draw takes the current picture. The main window reads
// the texts and flags after each call and shows them.
class LineLayout {
 public:
  // Mouse on the picture while the lines page is active (any button).
  void press(MarkCanvas picture, int x, int y);
  void move(MarkCanvas picture, int x, int y);
  // `snapped`, when given, is where the line goes instead of the press
  // point's place on its axis (a snapped place); the line is made only
  // where one made at the press point could be, and never at 0.
  void release(MarkCanvas picture, int x, int y, std::optional<int> snapped = std::nullopt);
  // Whether a release at the point makes a horizontal line: the drag went
  // more sideways than up or down.
  bool horizontalAt(int x, int y) const;
  // The press point of the drag under way.
  QPoint pressPoint() const { return QPoint(m_x0, m_y0); }

  // The Undo and Remove All buttons. pageActive tells whether the lines
  // page is the active page: then the emptied line set counts as shown.
  void undo(MarkCanvas picture);
  void removeAll(MarkCanvas picture, bool pageActive);

  // Draws every stored line once, which shows or hides them all, and flips
  // linesShown(). Throws kt::Error on an entry whose position is not a
  // whole number, before anything is drawn.
  void toggleLines(MarkCanvas picture);

  // Recomputes the counter text from the store: the pieces a split of it
  // writes (linePieceCount).
  void countLinePieces();

  // A new picture was loaded: it carries no marks, so the store is emptied
  // without drawing. The button states are kept.
  void pictureLoaded();

  // A line cutting file was read: removes every line as Remove All does on
  // an inactive page, takes the entries as the new store (not drawn until
  // the lines page is entered), enables Undo and Remove All and shows Save.
  // The line lengths become the picture's size.
  void replaceStore(MarkCanvas picture, const QStringList& entries);

  // An edit taken back or done again: the store becomes `store`, the lines
  // on the picture follow it and the buttons take the state given. A line
  // drag under way goes on.
  void restore(MarkCanvas picture, const QStringList& store, bool buttonsEnabled);

  // The store, one entry per line in the order drawn.
  const QStringList& store() const { return m_store; }
  bool linesShown() const { return m_linesShown; }
  bool dragging() const { return m_dragging; }
  // The rubber band while dragging: from the press point to the pointer.
  QLine band() const { return QLine(m_x0, m_y0, m_xc, m_yc); }

  // Shown by the main window.
  const QString& counterText() const { return m_counterText; }
  bool undoEnabled() const { return m_buttonsEnabled; }
  bool removeAllEnabled() const { return m_buttonsEnabled; }
  bool saveShown() const { return m_saveShown; }

 private:
  void drawBand(MarkCanvas picture) const;
  void drawEntry(MarkCanvas picture, bool horizontal, int position) const;

  QStringList m_store;
  bool m_linesShown = false;
  bool m_dragging = false;
  int m_x0 = 0, m_y0 = 0;         // press point
  int m_xc = 0, m_yc = 0;         // current end of the rubber band
  int m_width = 0, m_height = 0;  // line lengths
  QString m_counterText = QStringLiteral("1 piece");
  bool m_buttonsEnabled = false;
  bool m_saveShown = false;
};

}  // namespace kt::workspace
