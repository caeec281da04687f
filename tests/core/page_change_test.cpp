#include "workspace/page_change.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "layout_test_support.h"
#include "platform/error.h"
#include "workspace/line_entry.h"
#include "workspace/line_layout.h"
#include "workspace/rect_layout.h"

using kt::test::changedPixels;
using kt::test::noisePicture;
using kt::workspace::LayoutPage;
using kt::workspace::LineLayout;
using kt::workspace::RectLayout;
using kt::workspace::TMRect;

namespace {

// The main window as far as the layouts see it: the picture, the active
// page and the forwarding of page changes, loads and buttons.
struct Workspace {
  QImage original;
  QImage picture;
  LineLayout lines;
  RectLayout rects;
  LayoutPage page = LayoutPage::EqualPieces;
  bool pictureChosen = false;

  void loadPicture(int w, int h, uint32_t seed) {
    page = LayoutPage::EqualPieces;
    original = noisePicture(w, h, seed);
    picture = original;
    lines.pictureLoaded();
    rects.pictureLoaded();
    pictureChosen = true;
  }
  void choosePage(LayoutPage p) {
    page = p;
    kt::workspace::onPageChanged(picture, p, pictureChosen, lines, rects);
  }
  void loadLineFile(const QStringList& entries) {
    page = LayoutPage::EqualPieces;
    lines.replaceStore(picture, entries);
  }
  void loadRectFile(const std::vector<TMRect>& list) {
    rects.replaceList(picture, list);
    page = LayoutPage::EqualPieces;
  }
  QImage withLines() const {
    QImage img = original;
    for (const QString& e : lines.store()) {
      const auto line = kt::workspace::parseLineEntry(e);
      if (line.horizontal) {
        kt::workspace::drawLine(&img, 0, line.position, img.width(), line.position);
      } else {
        kt::workspace::drawLine(&img, line.position, 0, line.position, img.height());
      }
    }
    return img;
  }
  QImage withOutlines() const {
    QImage img = original;
    for (const TMRect& r : rects.RectList()) {
      kt::test::drawReferenceOutline(&img, r.x1, r.y1, r.x2, r.y2);
    }
    return img;
  }
  // What the active page must show when no drag is under way.
  QImage expected() const {
    switch (page) {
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

TMRect makeRect(int x1, int y1, int x2, int y2) {
  TMRect r;
  r.x1 = x1;
  r.y1 = y1;
  r.x2 = x2;
  r.y2 = y2;
  return r;
}

TEST(PageChange, EachPageShowsOnlyItsOwnMarks) {
  Workspace ws;
  ws.loadPicture(120, 90, 7);
  ws.choosePage(LayoutPage::CustomLines);
  ws.lines.press(ws.picture, 30, 40);
  ws.lines.release(ws.picture, 90, 41);
  ws.choosePage(LayoutPage::CustomPieces);
  ws.rects.hover(10, 10);
  ws.rects.press(10, 10, true);
  ws.rects.move(ws.picture, 50, 60, true);
  ws.rects.release(ws.picture);
  EXPECT_EQ(changedPixels(ws.picture, ws.withOutlines()), 0);
  EXPECT_FALSE(ws.lines.linesShown());
  ws.choosePage(LayoutPage::CustomLines);
  EXPECT_EQ(changedPixels(ws.picture, ws.withLines()), 0);
  EXPECT_FALSE(ws.rects.rect(1).drawn);
  ws.choosePage(LayoutPage::EqualPieces);
  EXPECT_EQ(changedPixels(ws.picture, ws.original), 0);
  ws.choosePage(LayoutPage::CustomPieces);
  EXPECT_EQ(changedPixels(ws.picture, ws.withOutlines()), 0);
}

TEST(PageChange, EqualPiecesKeepsLinesUntilAPictureWasChosen) {
  Workspace ws;
  ws.original = noisePicture(60, 40);
  ws.picture = ws.original;
  ws.choosePage(LayoutPage::CustomLines);
  ws.lines.press(ws.picture, 20, 10);
  ws.lines.release(ws.picture, 20, 30);
  ws.choosePage(LayoutPage::EqualPieces);
  EXPECT_TRUE(ws.lines.linesShown());
  EXPECT_EQ(changedPixels(ws.picture, ws.withLines()), 0);
}

TEST(PageChange, UnreadableLineLeavesNoOutlineBehind) {
  Workspace ws;
  ws.loadPicture(60, 40, 3);
  ws.choosePage(LayoutPage::CustomLines);
  ws.loadLineFile({"x10", "y1O"});
  ws.loadRectFile({makeRect(5, 5, 30, 20)});
  ws.choosePage(LayoutPage::CustomPieces);
  EXPECT_THROW(ws.choosePage(LayoutPage::CustomLines), kt::Error);
  EXPECT_EQ(changedPixels(ws.picture, ws.original), 0);
}

// Random sessions of drawing, dragging, undoing, removing, loading and page
// switching. Whenever no drag is under way the picture must be the original
// with exactly the active page's marks on it, and the equal pieces page must
// show the original untouched.
TEST(PageChange, AnySessionGivesBackTheOriginalPicture) {
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Workspace ws;
    ws.loadPicture(48, 36, seed);
    auto point = [&] { return QPoint(pick(-6, 27) * 2, pick(-6, 21) * 2); };

    for (int step = 0; step < 1500; ++step) {
      const int action = pick(0, 99);
      if (action < 10) {
        ws.choosePage(static_cast<LayoutPage>(pick(0, 2)));
      } else if (action < 11) {
        ws.loadPicture(pick(1, 60), pick(1, 50), seed * 1000 + static_cast<uint32_t>(step));
      } else if (ws.page == LayoutPage::CustomLines) {
        if (action < 60) {
          const QPoint p = point();
          ws.lines.press(ws.picture, p.x(), p.y());
          for (int i = pick(0, 3); i > 0; --i) {
            const QPoint q = point();
            ws.lines.move(ws.picture, q.x(), q.y());
          }
          if (pick(0, 9) == 0) ws.lines.press(ws.picture, p.x(), p.y());
          const QPoint q = point();
          ws.lines.release(ws.picture, q.x(), q.y());
        } else if (action < 80) {
          ws.lines.undo(ws.picture);
        } else if (action < 85) {
          ws.lines.removeAll(ws.picture, true);
        } else if (action < 90) {
          ws.lines.toggleLines(ws.picture);  // a split takes the lines off ...
          ws.lines.toggleLines(ws.picture);  // ... and puts them back
        } else {
          QStringList entries;
          for (int i = pick(0, 5); i > 0; --i) {
            entries << (pick(0, 1) ? "x" : "y") + QString::number(pick(-20, 80));
          }
          ws.loadLineFile(entries);
        }
      } else if (ws.page == LayoutPage::CustomPieces) {
        if (action < 70) {
          const QPoint p = point();
          ws.rects.move(ws.picture, p.x(), p.y(), false);
          if (pick(0, 3) > 0) {
            ws.rects.press(p.x(), p.y(), pick(0, 9) > 0);
            QPoint q = p;
            for (int i = pick(0, 5); i > 0; --i) {
              q += QPoint(pick(-12, 12), pick(-12, 12));
              ws.rects.move(ws.picture, q.x(), q.y(), true);
            }
            ws.rects.release(ws.picture);
          }
        } else if (action < 85) {
          ws.rects.undo(ws.picture);
        } else if (action < 88) {
          ws.rects.removeAll(ws.picture);
        } else if (action < 92) {
          ws.rects.hideAllOutlines(ws.picture);  // around a split
          ws.rects.showAllOutlines(ws.picture);
        } else {
          std::vector<TMRect> list;
          for (int i = pick(0, 6); i > 0; --i) {
            list.push_back(makeRect(pick(-20, 70), pick(-20, 60), pick(-20, 70), pick(-20, 60)));
          }
          ws.loadRectFile(list);
        }
      }
      ASSERT_EQ(changedPixels(ws.picture, ws.expected()), 0) << "step " << step;
    }
    ws.choosePage(LayoutPage::EqualPieces);
    EXPECT_EQ(changedPixels(ws.picture, ws.original), 0);
  }
}

}  // namespace
