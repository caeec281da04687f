/*
 * Tests that a workspace shows the active page's marks and no others, and that every mark can come
 * off again without altering a pixel beneath it. Session drives a real workspace through page
 * changes, loads and mouse events, and keeps an unmarked picture beside it. The expected image is
 * rebuilt from that picture and the workspace's stored lines or rectangles, then compared pixel by
 * pixel. Fixed scenarios cover single transitions; a seeded random session mixes them and compares
 * after each step.
 */
#include "workspace/page_change.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "layout_test_support.h"
#include "platform/error.h"
#include "raster/picture.h"
#include "workspace/line_entry.h"
#include "workspace/line_layout.h"
#include "workspace/rect_layout.h"
#include "workspace/workspace.h"

using kt::raster::Picture;

using kt::test::changedPixels;
using kt::test::noisePicture;
using kt::workspace::LayoutPage;
using kt::workspace::LineLayout;
using kt::workspace::RectLayout;
using kt::workspace::TMRect;

using kt::test::makeRect;

namespace {

// The real workspace with the picture it was given, to tell what the
// active page must show.
struct Session {
  // The reference for every comparison. It must stay free of marks while the workspace draws on
  // the picture it was handed.
  Picture original;
  kt::workspace::Workspace ws;

  const Picture& picture() const { return ws.picture(); }
  const LineLayout& lines() const { return ws.lines(); }
  const RectLayout& rects() const { return ws.rects(); }
  LayoutPage page() const { return ws.page(); }

  // Sets the reference first, then announces the load to the workspace before handing over the
  // picture. Noise is used so that a pixel restored from the wrong place is likely to show up as a
  // difference.
  void loadPicture(int w, int h, uint32_t seed) {
    original = noisePicture(w, h, seed);
    ws.leaveForLoad();
    ws.takePicture({original, QStringLiteral("pic"), QStringLiteral(".bmp"), {}});
  }
  void choosePage(LayoutPage p) { ws.changePage(p); }
  void loadLineFile(const QStringList& entries) { ws.takeLineFile(entries); }
  void loadRectFile(const std::vector<TMRect>& list) { ws.takeRectangleFile(list); }
  // Moves are sent with the button held. An empty `through` gives a press followed directly by the
  // release, with no move between them.
  void drag(QPoint from, std::initializer_list<QPoint> through, QPoint to, bool left = true) {
    ws.mouseDown(from.x(), from.y(), left);
    for (const QPoint& q : through) ws.mouseMove(q.x(), q.y(), true);
    ws.mouseUp(to.x(), to.y());
  }
  // Rebuilds the lines page from the stored entries, not from what the workspace believes it has
  // drawn. An entry gives only a direction and a position, so each line runs across the full width
  // or height, however short the drag was.
  Picture withLines() const {
    Picture img = original;
    for (const QString& e : lines().store()) {
      const auto line = kt::workspace::parseLineEntry(e);
      if (line.horizontal) {
        kt::workspace::drawLine(&img, 0, line.position, img.width(), line.position);
      } else {
        kt::workspace::drawLine(&img, line.position, 0, line.position, img.height());
      }
    }
    return img;
  }
  // Uses the test support's own outline routine, so a mistake in the workspace's outline drawing
  // is not repeated in the expected image.
  Picture withOutlines() const {
    Picture img = original;
    for (const TMRect& r : rects().RectList()) {
      kt::test::drawReferenceOutline(&img, r.x1, r.y1, r.x2, r.y2);
    }
    return img;
  }
  // What the active page must show when no drag is under way.
  Picture expected() const {
    // There is no default case, so a compiler that checks enum switches can point out a newly
    // added page.
    switch (page()) {
      case LayoutPage::CustomLines:
        return withLines();
      case LayoutPage::CustomPieces:
        return withOutlines();
      case LayoutPage::EqualPieces:
        break;
    }
    return original;
  }
};

TEST(PageChange, EachPageShowsOnlyItsOwnMarks) {
  Session ws;
  ws.loadPicture(120, 90, 7);
  ws.choosePage(LayoutPage::CustomLines);
  ws.drag({30, 40}, {}, {90, 41});
  ws.choosePage(LayoutPage::CustomPieces);
  // A move with the button up precedes the press, as it does in the random session below.
  ws.ws.mouseMove(10, 10, false);
  ws.drag({10, 10}, {{50, 60}}, {50, 60});
  EXPECT_EQ(changedPixels(ws.picture(), ws.withOutlines()), 0);
  EXPECT_FALSE(ws.lines().linesShown());
  ws.choosePage(LayoutPage::CustomLines);
  // The line was taken off for the rectangles page, so this also checks that its entry survived
  // and was drawn again.
  EXPECT_EQ(changedPixels(ws.picture(), ws.withLines()), 0);
  EXPECT_FALSE(ws.rects().rect(1).drawn);
  ws.choosePage(LayoutPage::EqualPieces);
  EXPECT_EQ(changedPixels(ws.picture(), ws.original), 0);
  ws.choosePage(LayoutPage::CustomPieces);
  EXPECT_EQ(changedPixels(ws.picture(), ws.withOutlines()), 0);
}

// Before the first picture the equal pieces page leaves the lines as they
// are.
TEST(PageChange, EqualPiecesKeepsLinesUntilAPictureWasChosen) {
  Session ws;
  ws.choosePage(LayoutPage::CustomLines);
  ws.drag({20, 10}, {}, {20, 30});
  ASSERT_TRUE(ws.lines().linesShown());
  ws.choosePage(LayoutPage::EqualPieces);
  EXPECT_TRUE(ws.lines().linesShown());
  ws.loadPicture(60, 40, 1);
  ws.choosePage(LayoutPage::CustomLines);
  ws.drag({20, 10}, {}, {20, 30});
  ws.choosePage(LayoutPage::EqualPieces);
  EXPECT_FALSE(ws.lines().linesShown());
  EXPECT_EQ(changedPixels(ws.picture(), ws.original), 0);
}

TEST(PageChange, UnreadableLineLeavesNoOutlineBehind) {
  Session ws;
  ws.loadPicture(60, 40, 3);
  ws.choosePage(LayoutPage::CustomLines);
  // The second entry ends in the letter O, not a zero, so its position is no number. The readable
  // entry stands first, which means drawing could already have begun when the error comes.
  ws.loadLineFile({"x10", "y1O"});
  ws.loadRectFile({makeRect(5, 5, 30, 20)});
  ws.choosePage(LayoutPage::CustomPieces);
  EXPECT_THROW(ws.choosePage(LayoutPage::CustomLines), kt::Error);
  // Compared with the original directly, because withLines() would have to parse the same bad
  // entry.
  EXPECT_EQ(changedPixels(ws.picture(), ws.original), 0);
}

// A split takes the active page's marks off for the cut and puts them back,
// also when it fails; the picture it reads is lent, not copied.
TEST(PageChange, MarksOffForASplit) {
  Session ws;
  ws.loadPicture(80, 60, 5);
  ws.choosePage(LayoutPage::CustomLines);
  ws.drag({30, 10}, {}, {30, 50});
  ws.loadRectFile({makeRect(5, 5, 30, 20)});
  for (const LayoutPage page :
       {LayoutPage::EqualPieces, LayoutPage::CustomLines, LayoutPage::CustomPieces}) {
    SCOPED_TRACE(static_cast<int>(page));
    ws.choosePage(page);
    const uchar* pixels = ws.picture().constBits();
    // Declared outside the try block so that it outlives `off` and can be examined after the
    // unwinding has ended the loan.
    Picture lent;
    try {
      kt::workspace::Workspace::MarksOff off(ws.ws);
      off.lendPicture(lent);
      EXPECT_EQ(changedPixels(lent, ws.original), 0);
      EXPECT_EQ(lent.constBits(), pixels);
      throw kt::Error("split failed");
    } catch (const kt::Error&) {
    }
    EXPECT_TRUE(lent.isNull());
    // The same address as before shows that the workspace got its own buffer back, not an equal
    // copy.
    EXPECT_EQ(ws.picture().constBits(), pixels);
    EXPECT_EQ(changedPixels(ws.picture(), ws.expected()), 0);
  }
}

// Random sessions of drawing, dragging, undoing, removing, loading and page
// switching. Whenever no drag is under way the picture must be the original
// with exactly the active page's marks on it, and the equal pieces page must
// show the original untouched.
TEST(PageChange, AnySessionGivesBackTheOriginalPicture) {
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    // Everything random comes from this one generator, so a seed replays its session. That holds
    // within one build only: the distribution's algorithm and the order in which call arguments
    // are evaluated may differ between toolchains.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Session ws;
    ws.loadPicture(48, 36, seed);
    // Gives even coordinates from -12 to 54 across and -12 to 42 down, so on the first picture of
    // 48 by 36 drags also start and end outside. The coarse grid makes repeated positions more
    // frequent.
    auto point = [&] { return QPoint(pick(-6, 27) * 2, pick(-6, 21) * 2); };

    for (int step = 0; step < 1500; ++step) {
      const int action = pick(0, 99);
      if (action < 10) {
        // The pick may be the page already active, so choosing a page twice is covered too. On the
        // equal pieces page, actions from 11 up do nothing.
        ws.choosePage(static_cast<LayoutPage>(pick(0, 2)));
      } else if (action < 11) {
        ws.loadPicture(pick(1, 60), pick(1, 50), seed * 1000 + static_cast<uint32_t>(step));
      } else if (ws.page() == LayoutPage::CustomLines) {
        if (action < 60) {
          const QPoint p = point();
          ws.ws.mouseDown(p.x(), p.y(), true);
          for (int i = pick(0, 3); i > 0; --i) {
            const QPoint q = point();
            ws.ws.mouseMove(q.x(), q.y(), true);
          }
          // One time in ten a second press arrives before the release of the first.
          if (pick(0, 9) == 0) ws.ws.mouseDown(p.x(), p.y(), true);
          const QPoint q = point();
          ws.ws.mouseUp(q.x(), q.y());
        } else if (action < 80) {
          ws.ws.undoLine();
        } else if (action < 85) {
          ws.ws.removeAllLines();
        } else if (action < 90) {
          // Lives only to the end of this block, so the marks come off and go straight back on,
          // without the picture being lent.
          const kt::workspace::Workspace::MarksOff split(ws.ws);
        } else {
          QStringList entries;
          for (int i = pick(0, 5); i > 0; --i) {
            // Positions run from -20 to 80, so entries can lie beyond the picture's edges or occur
            // twice; a count of 0 loads an empty list.
            entries << (pick(0, 1) ? "x" : "y") + QString::number(pick(-20, 80));
          }
          ws.loadLineFile(entries);
        }
      } else if (ws.page() == LayoutPage::CustomPieces) {
        if (action < 70) {
          const QPoint p = point();
          ws.ws.mouseMove(p.x(), p.y(), false);
          // One time in four the pointer only hovers and no press follows.
          if (pick(0, 3) > 0) {
            ws.ws.mouseDown(p.x(), p.y(), pick(0, 9) > 0);
            QPoint q = p;
            for (int i = pick(0, 5); i > 0; --i) {
              // Each move is relative to the last, by at most 12 pixels each way, so the rectangle
              // grows, shrinks or flips over its starting corner. With no moves the release falls
              // on the press point.
              q += QPoint(pick(-12, 12), pick(-12, 12));
              ws.ws.mouseMove(q.x(), q.y(), true);
            }
            ws.ws.mouseUp(q.x(), q.y());
          }
        } else if (action < 85) {
          ws.ws.undoRect();
        } else if (action < 88) {
          ws.ws.removeAllRects();
        } else if (action < 92) {
          const kt::workspace::Workspace::MarksOff split(ws.ws);
        } else {
          std::vector<TMRect> list;
          for (int i = pick(0, 6); i > 0; --i) {
            // The corners are picked independently, so x1 can exceed x2, or y1 exceed y2, and a
            // rectangle can lie partly or wholly outside the picture.
            list.push_back(makeRect(pick(-20, 70), pick(-20, 60), pick(-20, 70), pick(-20, 60)));
          }
          ws.loadRectFile(list);
        }
      }
      // Checked after every step, so the failing step is the one that spoiled the picture. The
      // assertion ends the whole test, later seeds included; the trace and message name the seed
      // and step to replay.
      ASSERT_EQ(changedPixels(ws.picture(), ws.expected()), 0) << "step " << step;
    }
    // Whatever page the session ended on, its remaining marks must come off completely.
    ws.choosePage(LayoutPage::EqualPieces);
    EXPECT_EQ(changedPixels(ws.picture(), ws.original), 0);
  }
}

}  // namespace
