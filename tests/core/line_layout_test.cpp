#include "workspace/line_layout.h"

#include <gtest/gtest.h>

#include <QPoint>
#include <vector>

#include "layout_test_support.h"
#include "platform/error.h"
#include "raster/picture.h"
#include "workspace/line_entry.h"
#include "workspace/mark_pen.h"

using kt::raster::Picture;

using kt::test::changedPixels;
using kt::test::noisePicture;
using kt::workspace::LineLayout;

namespace {

// A layout as the lines page holds it once the user has entered the page.
struct LinesPage {
  Picture original = noisePicture(400, 300);
  Picture picture = original;
  LineLayout lines;
  LinesPage() { lines.toggleLines(picture); }

  void drag(QPoint press, const std::vector<QPoint>& moves, QPoint release) {
    lines.press(picture, press.x(), press.y());
    for (QPoint p : moves) lines.move(picture, p.x(), p.y());
    lines.release(picture, release.x(), release.y());
  }
  // The original with the given entries' lines drawn across it.
  Picture expected(const QStringList& entries) const {
    Picture img = original;
    for (const QString& e : entries) {
      const auto line = kt::workspace::parseLineEntry(e);
      if (line.horizontal) {
        kt::workspace::drawLine(&img, 0, line.position, img.width(), line.position);
      } else {
        kt::workspace::drawLine(&img, line.position, 0, line.position, img.height());
      }
    }
    return img;
  }
};

TEST(LineLayout, PressPointAndDragDirectionDecideTheLine) {
  struct Case {
    const char* name;
    QPoint press;
    std::vector<QPoint> moves;
    QPoint release;
    QStringList store;
  };
  const std::vector<Case> cases = {
      {"mostly sideways", {100, 50}, {{200, 55}, {300, 60}}, {300, 60}, {"x50"}},
      {"mostly downwards", {100, 50}, {{105, 120}}, {110, 200}, {"y100"}},
      {"click", {100, 50}, {}, {100, 50}, {"y100"}},
      {"equal extents", {100, 50}, {{110, 60}}, {120, 70}, {"y100"}},
      {"released outside", {100, 50}, {{-500, 70}}, {-500, 70}, {"x50"}},
      {"top row", {100, 0}, {{300, 0}}, {300, 0}, {}},
      {"left column", {0, 50}, {{0, 200}}, {0, 200}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinesPage page;
    page.drag(c.press, c.moves, c.release);
    EXPECT_EQ(page.lines.store(), c.store);
    EXPECT_FALSE(page.lines.dragging());
    // The rubber band is gone; only the new line remains.
    EXPECT_EQ(changedPixels(page.picture, page.expected(c.store)), 0);
    // Even a press that draws nothing enables the buttons and recounts.
    EXPECT_TRUE(page.lines.undoEnabled());
    EXPECT_TRUE(page.lines.removeAllEnabled());
    EXPECT_TRUE(page.lines.saveShown());
    EXPECT_EQ(page.lines.counterText(), c.store.isEmpty() ? "1 piece(s)" : "2 piece(s)");
  }
}

TEST(LineLayout, RubberBandFollowsThePointer) {
  LinesPage page;
  page.lines.press(page.picture, 100, 50);
  page.lines.move(page.picture, 200, 150);
  Picture band = page.original;
  kt::workspace::drawLine(&band, 100, 50, 200, 150);
  EXPECT_EQ(changedPixels(page.picture, band), 0);
  page.lines.move(page.picture, 120, 250);
  band = page.original;
  kt::workspace::drawLine(&band, 100, 50, 120, 250);
  EXPECT_EQ(changedPixels(page.picture, band), 0);
  // A second press before the release takes the old band away too.
  page.lines.press(page.picture, 30, 30);
  page.lines.release(page.picture, 30, 30);
  EXPECT_EQ(changedPixels(page.picture, page.expected({"y30"})), 0);
}

TEST(LineLayout, CounterAndDoubleClick) {
  LinesPage page;
  page.drag({10, 20}, {}, {200, 21});  // x20
  page.drag({10, 40}, {}, {200, 41});  // x40
  page.drag({50, 10}, {}, {50, 10});   // y50
  page.drag({60, 10}, {}, {60, 10});   // y60
  EXPECT_EQ(page.lines.counterText(), "9 piece(s)");
  // A double click is two presses: two identical entries, which cut once.
  page.drag({70, 10}, {}, {70, 10});
  page.drag({70, 10}, {}, {70, 10});
  EXPECT_EQ(page.lines.store().mid(4), QStringList({"y70", "y70"}));
  EXPECT_EQ(page.lines.counterText(), "12 piece(s)");
  page.lines.undo(page.picture);
  EXPECT_EQ(page.lines.counterText(), "12 piece(s)");
  page.lines.undo(page.picture);
  EXPECT_EQ(page.lines.counterText(), "9 piece(s)");
}

TEST(LineLayout, UndoErasesTheLastLineAndDisablesButtonsWhenEmpty) {
  LinesPage page;
  page.drag({100, 50}, {}, {300, 60});
  page.drag({30, 40}, {}, {30, 200});
  page.lines.undo(page.picture);
  EXPECT_EQ(page.lines.store(), QStringList{"x50"});
  EXPECT_EQ(changedPixels(page.picture, page.expected({"x50"})), 0);
  EXPECT_TRUE(page.lines.undoEnabled());
  page.lines.undo(page.picture);
  EXPECT_EQ(changedPixels(page.picture, page.original), 0);
  EXPECT_FALSE(page.lines.undoEnabled());
  EXPECT_FALSE(page.lines.removeAllEnabled());
  EXPECT_EQ(page.lines.counterText(), "1 piece(s)");
  page.lines.undo(page.picture);  // empty: nothing happens
  EXPECT_EQ(changedPixels(page.picture, page.original), 0);
}

TEST(LineLayout, RemoveAllOnTheActivePageCountsTheEmptySetAsShown) {
  LinesPage page;
  page.drag({100, 50}, {}, {300, 60});
  page.drag({30, 40}, {}, {30, 200});
  page.lines.removeAll(page.picture, true);
  EXPECT_TRUE(page.lines.store().isEmpty());
  EXPECT_EQ(changedPixels(page.picture, page.original), 0);
  EXPECT_FALSE(page.lines.undoEnabled());
  EXPECT_EQ(page.lines.counterText(), "1 piece(s)");
  EXPECT_TRUE(page.lines.linesShown());
  // A line drawn next goes away when the lines are toggled off on leaving.
  page.drag({80, 90}, {}, {80, 95});
  page.lines.toggleLines(page.picture);
  EXPECT_EQ(changedPixels(page.picture, page.original), 0);
  page.lines.toggleLines(page.picture);
  EXPECT_EQ(changedPixels(page.picture, page.expected({"y80"})), 0);

  // Elsewhere (a cutting file load switched pages first) the flag stays off.
  page.lines.toggleLines(page.picture);
  page.lines.removeAll(page.picture, false);
  EXPECT_FALSE(page.lines.linesShown());
  EXPECT_EQ(changedPixels(page.picture, page.original), 0);
}

TEST(LineLayout, HiddenLinesStayOffThePictureThroughEdits) {
  // The lines are off the picture while the page is active, as after a
  // split that stopped half-way: edits must not leave stray lines behind.
  LinesPage page;
  page.drag({100, 50}, {}, {300, 60});
  page.drag({30, 40}, {}, {30, 200});
  page.lines.toggleLines(page.picture);
  page.drag({60, 70}, {}, {60, 70});
  page.lines.undo(page.picture);
  EXPECT_EQ(changedPixels(page.picture, page.original), 0);
  page.lines.toggleLines(page.picture);
  EXPECT_EQ(changedPixels(page.picture, page.expected({"x50", "y30"})), 0);
  page.lines.toggleLines(page.picture);
  page.lines.removeAll(page.picture, true);
  EXPECT_EQ(changedPixels(page.picture, page.original), 0);
}

TEST(LineLayout, ReplaceStoreFromCuttingFile) {
  LinesPage page;
  page.drag({100, 50}, {}, {300, 60});
  page.lines.undo(page.picture);  // buttons now disabled
  page.drag({30, 40}, {}, {30, 200});
  // The caller has switched to the equal pieces page: the shown line goes,
  // the loaded ones wait until the lines page is entered again.
  page.lines.replaceStore(page.picture, {"x120", "y64", "y200"});
  EXPECT_EQ(changedPixels(page.picture, page.original), 0);
  EXPECT_FALSE(page.lines.linesShown());
  EXPECT_EQ(page.lines.counterText(), "6 piece(s)");
  page.lines.toggleLines(page.picture);
  EXPECT_EQ(changedPixels(page.picture, page.expected({"x120", "y64", "y200"})), 0);

  // An empty file still enables the buttons and shows Save.
  LineLayout fresh;
  Picture img = page.original;
  fresh.replaceStore(img, {});
  EXPECT_TRUE(fresh.store().isEmpty());
  EXPECT_TRUE(fresh.undoEnabled());
  EXPECT_TRUE(fresh.removeAllEnabled());
  EXPECT_TRUE(fresh.saveShown());
  EXPECT_EQ(fresh.counterText(), "1 piece(s)");
}

TEST(LineLayout, PositionsOutsideThePictureAreClipped) {
  LinesPage page;
  page.lines.toggleLines(page.picture);
  page.lines.replaceStore(page.picture,
                          {"x-5", "y100000", "x2147483647", "y-2147483648", "x299", "y399"});
  page.lines.toggleLines(page.picture);
  EXPECT_EQ(changedPixels(page.picture, page.expected({"x299", "y399"})), 0);
  page.lines.removeAll(page.picture, true);
  EXPECT_EQ(changedPixels(page.picture, page.original), 0);
}

TEST(LineLayout, UnreadableEntriesFailWithoutDrawing) {
  LinesPage page;
  page.lines.toggleLines(page.picture);
  page.lines.replaceStore(page.picture, {"x10", "yabc", "", "y20"});
  // The split refuses the unreadable entries; the counter leaves them out.
  EXPECT_EQ(page.lines.counterText(), "4 piece(s)");
  try {
    page.lines.toggleLines(page.picture);
    FAIL() << "no error";
  } catch (const kt::Error& e) {
    EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
  }
  EXPECT_FALSE(page.lines.linesShown());
  EXPECT_EQ(changedPixels(page.picture, page.original), 0);

  // Undo reads the last entry first and keeps it when it cannot.
  page.lines.replaceStore(page.picture, {"y20", "x"});
  EXPECT_THROW(page.lines.undo(page.picture), kt::Error);
  EXPECT_EQ(page.lines.store().size(), 2);
  // Remove All still clears such a store.
  page.lines.removeAll(page.picture, true);
  EXPECT_TRUE(page.lines.store().isEmpty());
  EXPECT_EQ(changedPixels(page.picture, page.original), 0);
}

TEST(LineEntry, ReadsDirectionAndPosition) {
  struct Case {
    const char* entry;
    bool valid;
    bool horizontal;
    int position;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"x120", true, true, 120, ""},
      {"y57", true, false, 57, ""},
      {"y-3", true, false, -3, ""},
      {"y+3", true, false, 3, ""},
      {"y-2147483648", true, false, -2147483647 - 1, ""},
      {"Y7", true, false, 7, ""},  // only a lower-case x makes it horizontal
      {"y2147483648", false, false, 0, "'2147483648' is not a valid integer value"},
      {"ax12", false, true, 0, "'x12' is not a valid integer value"},
      {"x 5", false, true, 0, "' 5' is not a valid integer value"},
      {"x", false, true, 0, "'' is not a valid integer value"},
      {"", false, false, 0, "'' is not a valid integer value"},
      {"y-", false, false, 0, "'-' is not a valid integer value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(kt::workspace::isHorizontalEntry(c.entry), c.horizontal);
    if (c.valid) {
      const auto line = kt::workspace::parseLineEntry(c.entry);
      EXPECT_EQ(line.horizontal, c.horizontal);
      EXPECT_EQ(line.position, c.position);
    } else {
      try {
        kt::workspace::parseLineEntry(c.entry);
        ADD_FAILURE() << "no error";
      } catch (const kt::Error& e) {
        EXPECT_STREQ(e.what(), c.message);
      }
    }
  }
}

}  // namespace
