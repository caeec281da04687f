#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "jpeg/block_grid.h"
#include "picture/picture_loader.h"
#include "raster/picture.h"
#include "workspace/edit_history.h"
#include "workspace/equal_pieces.h"
#include "workspace/line_layout.h"
#include "workspace/mark_canvas.h"
#include "workspace/page_change.h"
#include "workspace/rect_layout.h"
#include "workspace/snapping.h"
#include "workspace/tmrect.h"

namespace kt::workspace {

using kt::jpeg::BlockGrid;
using kt::picture::AdjustOptions;
using kt::picture::LoadedPicture;
using kt::picture::PictureBudget;
using kt::raster::Picture;

// The picture being cut and everything laid out on it: the picture and its
// names, the folder the output goes into, the three layouts, the active
// layout page and the marks that the lines and rectangles layouts invert
// into the picture's pixels. The main window shows it and forwards the
// user's actions; the tests drive it directly.
//
// Marks rule: lines are on the picture only while the lines page is active,
// outlines only while the rectangles page is; a split takes the active
// page's marks off for the time of the cut (MarksOff).
class Workspace {
 public:
  Workspace() = default;
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  // The picture's pixels as shown; its address stays the same for the
  // workspace's life, so a view may keep a pointer to it. For a preview
  // these are the picture reduced (previewReduction); every layout, count
  // and cut is in the picture's own pixels (pictureSize).
  const Picture& picture() const { return m_picture; }
  // The picture's own size, which the layouts lay out: the shown pixels'
  // size unless the picture is a preview.
  QSize pictureSize() const { return m_size; }
  // A picture beyond its budget is shown reduced to 1/previewReduction()
  // of each side (2, 4 or 8; rounded up); 1: the picture itself. A
  // preview's marks are never drawn into its pixels, only over the view.
  int previewReduction() const { return m_reduction; }
  bool isPreview() const { return m_reduction > 1; }
  // The file a preview was read from, and how it was adjusted, for a split
  // that reads the picture from it again; empty unless a preview.
  const QString& previewFile() const { return m_previewFile; }
  const AdjustOptions& previewAdjust() const { return m_previewAdjust; }
  const QString& pictureName() const { return m_pictureName; }
  const QString& pictureExt() const { return m_pictureExt; }
  bool hasPicture() const { return !m_picture.isNull(); }
  // Whether a picture file has been chosen at least once.
  bool pictureChosen() const { return m_pictureChosen; }

  // The folder that was current when the window was made; a split writes
  // into a folder of its own inside it.
  const QString& startDir() const { return m_startDir; }
  void setStartDir(const QString& folder) { m_startDir = folder; }

  const EqualPieces& equalPieces() const { return m_equal; }
  const LineLayout& lines() const { return m_lines; }
  const RectLayout& rects() const { return m_rects; }

  LayoutPage page() const { return m_page; }

  // Load, before the dialog: goes to the equal pieces page from code. The
  // page-change steps do not run, but the marks of the page left come off,
  // or a split of equal pieces would cut them into the pieces.
  void leaveForLoad();

  // Load, once a file is chosen: reads the picture and then sets the
  // workspace up for it. The file is read before anything changes, so one
  // that cannot be read (kt::Error) or is beyond the budget
  // (PictureTooLarge) leaves the picture, its names and its layouts as they
  // were. Returns the warning of a picture read only in part (empty when
  // it was read whole); the picture is loaded all the same. The picture is
  // turned upright and into sRGB as `adjust` allows. With the budget's
  // preview a picture beyond it is taken as a preview (loadPreview).
  QString loadPicture(const QString& file, const PictureBudget& budget = {},
                      const AdjustOptions& adjust = {});
  // The same for a picture already read.
  void takePicture(LoadedPicture loaded);

  // The user picked another page: shows that page's marks and hides the
  // others.
  void changePage(LayoutPage page);
  // A page set from code (start-up, the cutting-file loads): no marks move.
  void setPageFromCode(LayoutPage page) { m_page = page; }

  // The equal pieces lists; -1 snaps a list back to its last entry. False
  // when nothing changed.
  bool selectPieceWidth(int index) { return m_equal.selectWidth(index); }
  bool selectPieceHeight(int index) { return m_equal.selectHeight(index); }
  // The equal pieces page's count mode and its columns and rows.
  void setEqualByCount(bool byCount) { m_equal.setByCount(byCount); }
  void setEqualCounts(int columns, int rows) { m_equal.setCounts(columns, rows); }
  // Where the equal pieces' split cuts the picture, for the page's preview:
  // counts rounded to the snap grid as lossless JPEG pieces are. nullopt
  // without a picture or when the choice cannot cut it.
  std::optional<EqualCuts> equalCuts() const;

  // The mouse on the picture, routed by the active page (the equal pieces
  // page takes none). Each returns whether the layout took the event.
  bool mouseDown(int x, int y, bool leftButton);
  bool mouseMove(int x, int y, bool leftHeld);
  bool mouseUp(int x, int y);

  // While lossless JPEG pieces are chosen: the picture's block grid, to
  // which new cut lines snap while drawn, and rectangle edges while drawn
  // and resized (not while a rectangle is moved, and not the pointer's
  // hover). nullopt: no snapping.
  void setSnapGrid(std::optional<BlockGrid> grid) { m_snapGrid = grid; }
  const std::optional<BlockGrid>& snapGrid() const { return m_snapGrid; }
  // A double click on the rectangles page: the rectangle strictly around
  // the point, for the properties dialog; or rectangle n, for the dialog
  // opened from the keyboard.
  std::optional<RectProperties> propertiesAt(int x, int y) const;
  std::optional<RectProperties> propertiesOf(int n) const { return m_rects.propertiesOf(n); }
  // The dialog's OK: the texts into record n and, when the dialog's numbers
  // were changed, rectangle n to that place (as RectLayout::place checks
  // it). Returns why the place was refused, storing nothing then; empty
  // when stored. One step of the history.
  QString storeProperties(int n, const QString& url, const QString& moImg, const QString& alt,
                          std::optional<RectPlace> place = std::nullopt);

  // The selected rectangle (0: none), drawn over the view.
  int selectedRect() const { return m_rects.selection(); }
  void selectRect(int n) { m_rects.select(n); }
  void selectNextRect(int direction) { m_rects.selectNext(direction); }
  // An arrow key: the selection moves one pixel along (dx, dy), each -1, 0
  // or 1; `large` (Shift) moves it 10 pixels, or while a snap grid is set
  // its left or top edge to the next grid line that way. False when the
  // move is refused (the overlap rule, the picture's edges); then nothing
  // changes. One step of the history.
  bool nudgeSelection(int dx, int dy, bool large);
  // The Delete key: removes the selected rectangle. One step of the history.
  bool removeSelection();

  // The edit history of the lines page and that of the rectangles page,
  // each kept while its picture is loaded. Every edit is a step: a line or
  // rectangle drawn, a rectangle moved, resized, nudged or removed, its
  // properties stored, Undo, Remove All, a cutting file loaded. These take
  // back or do again a step of the active page; false when there is none.
  bool undoEdit();
  bool redoEdit();
  // The page's layout is in a cutting file: written, or read from it.
  void layoutSaved(LayoutPage page);
  // What a new picture would discard: the line store's entries and the
  // rectangles, each counted only while its layout differs from the one
  // last saved or loaded.
  struct Unsaved {
    int lines = 0;
    int rects = 0;
  };
  Unsaved unsavedLayouts() const;

  // Screen pixels per picture pixel in the view; the rectangles page's
  // 2-pixel edge rule and snapping count screen pixels.
  void setViewScale(double scale) {
    m_viewScale = scale;
    m_rects.setEdgeMargin(2.0 / scale);
  }

  // Snapping to edges: a cut line drawn, and a rectangle's corner drawn, an
  // edge dragged or a rectangle moved, is pulled onto the picture's edges,
  // the other rectangles' edges and the cut lines within kSnapDistance
  // screen pixels (snapping.h). The window turns it on for each mouse event
  // unless Alt is held; off, the mouse places everything where it points.
  // While the block grid snaps, only edges on the grid are snapped to, and
  // the grid's rule comes after.
  void setEdgeSnapping(bool on) { m_edgeSnapping = on; }
  bool edgeSnapping() const { return m_edgeSnapping; }
  // Where the drag under way was pulled onto an edge, for the guides the
  // view draws over the picture (never into its pixels): a vertical edge
  // at x, a horizontal one at y.
  struct SnapGuides {
    std::optional<int> x, y;
    friend bool operator==(const SnapGuides&, const SnapGuides&) = default;
  };
  const SnapGuides& snapGuides() const { return m_guides; }

  // Empties the rectangle list, as at start-up.
  void resetRectangles() { m_rects.resetRectangles(); }

  // The Undo and Remove All buttons of the lines and rectangles pages; each
  // press is a step of the history.
  void undoLine();
  void removeAllLines();
  void undoRect();
  void removeAllRects();

  // The cutting-file loads, once the file has been read whole: the new
  // layout replaces the old one and the equal pieces page becomes active
  // from code, so the new marks are drawn when their page is entered.
  void takeLineFile(const QStringList& entries);
  void takeRectangleFile(const std::vector<TMRect>& records);

  // The active page's marks off the picture while this lives; they go back
  // on when it ends, also when the split fails or is cancelled.
  class MarksOff {
   public:
    explicit MarksOff(Workspace& workspace);
    ~MarksOff();
    MarksOff(const MarksOff&) = delete;
    MarksOff& operator=(const MarksOff&) = delete;

    // Lets `to` share the picture without marks; it is emptied before the
    // marks go back on, as drawing them while it still held the pixels
    // would copy the whole picture.
    void lendPicture(Picture& to);

   private:
    Workspace& m_workspace;
    LayoutPage m_page;
    bool m_lines = false;
    Picture* m_lent = nullptr;
  };

 private:
  // Where the marks go: the picture's pixels, or only its size for a
  // preview.
  MarkCanvas canvas() { return isPreview() ? MarkCanvas(m_size) : MarkCanvas(m_picture); }

  using LineHistory = EditHistory<QString>;
  using RectHistory = EditHistory<TMRect, SameRect>;
  LineHistory::State lineState() const;
  RectHistory::State rectState() const;
  void putLines(const LineHistory::State& state);
  void putRects(const RectHistory::State& state, int selected);
  template <typename Edit>
  void editLines(Edit&& edit);
  template <typename Edit>
  void editRects(Edit&& edit);
  // A press starts a gesture of the active page and its release ends it:
  // all the layout went through between them is one step.
  void beginGesture();
  void endGesture();
  bool stepEdit(bool back);

  Picture m_picture;
  QSize m_size;
  int m_reduction = 1;
  QString m_previewFile;
  AdjustOptions m_previewAdjust;
  QString m_pictureName;
  QString m_pictureExt;
  QString m_startDir;
  bool m_pictureChosen = false;
  LayoutPage m_page = LayoutPage::EqualPieces;
  EqualPieces m_equal;
  LineLayout m_lines;
  RectLayout m_rects;
  std::optional<BlockGrid> m_snapGrid;
  bool m_snapDrag = false;  // the drag under way snaps to m_snapGrid
  LineHistory m_lineHistory;
  RectHistory m_rectHistory;
  // The layout as the gesture under way found it.
  std::optional<LineHistory::State> m_lineGesture;
  std::optional<RectHistory::State> m_rectGesture;
  double m_viewScale = 1.0;
  bool m_edgeSnapping = false;
  // The edges the drag under way snaps to, taken at its press.
  SnapTargets m_targets;
  SnapGuides m_guides;
  SnapTargets targetsWithout(int rect) const;
  // Snaps the press point of the line being drawn, on the axis of the line
  // a release at (x, y) makes; sets the guide.
  std::optional<int> snapLine(int x, int y);
  // Snaps the pointer of the rectangle drag under way; sets the guides.
  void snapRectDrag(int& x, int& y);
};

// The question before a new picture discards drawn layouts: "Discard the 3
// cut lines and the 2 rectangles?"; empty when nothing would be lost.
QString discardQuestion(const Workspace::Unsaved& unsaved);

}  // namespace kt::workspace
