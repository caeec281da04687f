/*
 * Checks how a list of splitting rectangles answers point queries and reacts to simulated mouse
 * gestures, without a window. The gesture tests go through a small page fixture that holds an
 * untouched picture beside the one being drawn on: hover picks the pointer shape, press starts an
 * action, move drags it and release ends it. Results are compared as corner coordinates and as
 * pixels, where a freshly built reference image must equal the edited picture, so an outline left
 * behind or drawn twice shows up. Rectangles are numbered from 1 in list order, and 0 means none.
 */
#include "workspace/rect_layout.h"

#include <gtest/gtest.h>

#include <QPoint>
#include <climits>
#include <vector>

#include "layout_test_support.h"
#include "raster/picture.h"

using kt::raster::Picture;

using kt::test::changedPixels;
using kt::test::noisePicture;
using kt::workspace::Edge;
using kt::workspace::PointerShape;
using kt::workspace::RectLayout;
using kt::workspace::TMRect;

using kt::test::makeRect;

namespace {

// The rectangles page with its outlines shown, driven as the main window
// drives it: every press follows a hover at the same point.
struct RectsPage {
  Picture original = noisePicture(200, 150);
  // Copied from the member above, which must therefore stay declared first. Outlines are drawn on
  // this copy, while the original stays clean for comparison.
  Picture picture = original;
  RectLayout rects;

  // The list has to be in place before the outlines are shown, because replacing it draws none and
  // marks its rectangles as not drawn.
  void load(const std::vector<TMRect>& list) {
    rects.replaceList(picture, list);
    rects.showAllOutlines(picture);
  }
  // Leaves the button down, so that a test can read the instruction text in the middle of a drag.
  // Calling release is then up to the test.
  void mouse(QPoint press, const std::vector<QPoint>& drags) {
    rects.hover(press.x(), press.y());
    rects.press(press.x(), press.y(), true);
    for (QPoint p : drags) rects.move(picture, p.x(), p.y(), true);
  }
  void edit(QPoint press, const std::vector<QPoint>& drags) {
    mouse(press, drags);
    rects.release(picture);
  }
  // Takes the rectangle's number, counted from 1, not an index.
  TMRect corners(int n) const { return rects.rect(n); }
  // The original with the outlines of the current list drawn on it.
  Picture expected() const {
    // Starts from the clean original, not the edited picture, so that traces of a moved or removed
    // outline count as changed pixels.
    Picture img = original;
    for (const TMRect& r : rects.RectList()) {
      kt::test::drawReferenceOutline(&img, r.x1, r.y1, r.x2, r.y2);
    }
    return img;
  }
};

// Compares the corners as stored, without sorting them, so a rectangle whose corners were left
// swapped fails.
void expectCorners(const TMRect& r, int x1, int y1, int x2, int y2) {
  EXPECT_EQ(r.x1, x1);
  EXPECT_EQ(r.y1, y1);
  EXPECT_EQ(r.x2, x2);
  EXPECT_EQ(r.y2, y2);
}

TEST(RectLayout, PointQueriesAndEdges) {
  RectLayout rects;
  Picture picture = noisePicture(200, 150);
  // Rectangles 1 and 2 share the side x = 50, rectangle 3 has no width and rectangle 4 no height,
  // which makes two opposite edges fall on the same points.
  rects.replaceList(picture, {makeRect(10, 10, 50, 30), makeRect(50, 10, 90, 30),
                              makeRect(100, 100, 100, 120), makeRect(120, 100, 140, 100)});
  struct Case {
    // The expected rectangle numbers, 0 for none. Inside is strict: a point on an edge gives 0
    // there.
    int x, y, inside, onEdge;
    Edge edge;
  };
  const std::vector<Case> cases = {
      {30, 20, 1, 0, Edge::None},     {70, 20, 2, 0, Edge::None},
      {30, 10, 0, 1, Edge::Top},      {50, 20, 0, 1, Edge::Right},  // shared edge: first wins
      {30, 30, 0, 1, Edge::Bottom},   {10, 20, 0, 1, Edge::Left},
      {10, 10, 0, 0, Edge::None},     {50, 30, 0, 0, Edge::None},  // corners
      {100, 110, 0, 3, Edge::Left},    // zero width: right, then left holds last
      {130, 100, 0, 4, Edge::Bottom},  // zero height: top, then bottom
      {5, 5, 0, 0, Edge::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(rects.pointInside(c.x, c.y), c.inside);
    EXPECT_EQ(rects.pointOnEdge(c.x, c.y), c.onEdge);
    // The expected number is passed in, so the points on no edge also check that asking about
    // rectangle 0 gives no edge.
    EXPECT_EQ(rects.edgeAt(c.x, c.y, c.onEdge), c.edge);
  }
  EXPECT_EQ(rects.edgeAt(50, 20, 2), Edge::None);  // on 2's edge, but 1 comes first
}

TEST(RectLayout, OverlapRuleLooksForCornersInside) {
  struct Case {
    const char* name;
    std::vector<TMRect> list;
    bool refused;
  };
  // The plus sign passes although the two areas cross: the first has its corners at y 10 and 90,
  // outside 40 to 60, and the second at x 10 and 90, also outside 40 to 60. Corners that merely
  // touch an edge or another corner do not count as inside.
  const std::vector<Case> cases = {
      {"empty", {}, false},
      {"plus sign", {makeRect(40, 10, 60, 90), makeRect(10, 40, 90, 60)}, false},
      {"shared edge", {makeRect(10, 10, 50, 30), makeRect(50, 10, 90, 30)}, false},
      {"shared corner", {makeRect(10, 10, 50, 30), makeRect(50, 30, 90, 60)}, false},
      {"corner inside", {makeRect(10, 10, 50, 30), makeRect(40, 20, 90, 60)}, true},
      {"one inside the other", {makeRect(10, 10, 90, 90), makeRect(20, 20, 30, 30)}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RectLayout rects;
    // An empty picture is enough here, since replacing the list draws no outlines.
    Picture picture;
    rects.replaceList(picture, c.list);
    EXPECT_EQ(rects.anyCornerInside(), c.refused);
  }
}

TEST(RectLayout, RectAtCentreTruncatesTowardZero) {
  RectLayout rects;
  Picture picture;
  EXPECT_EQ(rects.rectAtCentre(makeRect(0, 0, 10, 10)), 0);  // empty list
  rects.replaceList(picture, {makeRect(-2, -2, 5, 5), makeRect(10, 0, 30, 20)});
  // Centre (-3 + 0) / 2 = -1 lies inside 1; rounding down to -2 would not.
  EXPECT_EQ(rects.rectAtCentre(makeRect(-3, -3, 0, 0)), 1);
  // The edges count as part of the rectangle here, unlike in the strict inside query: x = 10 is
  // the left side of rectangle 2.
  EXPECT_EQ(rects.rectAtCentre(makeRect(0, 0, 20, 20)), 2);    // centre (10,10) on an edge
  EXPECT_EQ(rects.rectAtCentre(makeRect(40, 40, 60, 60)), 0);  // nobody's
  // The sum of two such corners does not fit in an int, and the answer must still be none.
  EXPECT_EQ(rects.rectAtCentre(makeRect(INT_MAX, INT_MAX, INT_MAX, INT_MAX)), 0);
}

TEST(RectLayout, OutsidePictureCountsOnlyDrawnOutlines) {
  RectsPage page;
  // The picture is 200 x 150. A corner at 200 is allowed although the last pixel column is 199;
  // 201 is the first value that counts as outside.
  page.rects.replaceList(page.picture, {makeRect(0, 0, 200, 150), makeRect(10, 10, 201, 20)});
  EXPECT_FALSE(page.rects.outsidePicture(2, page.picture.size()));  // not drawn
  page.rects.showAllOutlines(page.picture);
  EXPECT_FALSE(page.rects.outsidePicture(1, page.picture.size()));  // edges may touch the border
  EXPECT_TRUE(page.rects.outsidePicture(2, page.picture.size()));
}

TEST(RectLayout, HoverChoosesThePointerShape) {
  RectsPage page;
  page.load({makeRect(10, 10, 50, 30)});
  struct Case {
    int x, y;
    PointerShape shape;
  };
  const std::vector<Case> cases = {
      {30, 20, PointerShape::Hand},    {30, 10, PointerShape::VSplit},
      {30, 30, PointerShape::VSplit},  {10, 20, PointerShape::HSplit},
      {50, 20, PointerShape::HSplit},  {10, 10, PointerShape::Default},
      {50, 30, PointerShape::Default}, {100, 100, PointerShape::Default},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(page.rects.hover(c.x, c.y), c.shape) << c.x << "," << c.y;
    // The shape chosen by the last hover is kept and can be read again without another mouse
    // event.
    EXPECT_EQ(page.rects.pointerShape(), c.shape);
  }
}

TEST(RectLayout, ClickAddsAnEmptyRectangle) {
  RectsPage page;
  // No drag between press and release, so both corners stay on the pressed point.
  page.edit({40, 50}, {});
  EXPECT_EQ(page.rects.RectCount(), 1);
  expectCorners(page.corners(1), 40, 50, 40, 50);
  EXPECT_EQ(page.rects.instructionText(), "(40,50)");
  EXPECT_EQ(page.rects.counterText(), "1 rectangle(s)");
  EXPECT_TRUE(page.rects.undoEnabled());
  EXPECT_TRUE(page.rects.saveShown());
  page.edit({40, 50}, {});  // the second press of a double click
  EXPECT_EQ(page.rects.RectCount(), 2);
  // An empty rectangle has no inside, so a point on it finds no properties. For the same reason
  // the second press above starts another rectangle instead of moving the first.
  EXPECT_FALSE(page.rects.propertiesAt(40, 50).has_value());
  page.rects.undo(page.picture);
  EXPECT_EQ(page.rects.counterText(), "1 rectangle(s)");
}

TEST(RectLayout, NewRectangleStopsWhereItsCornerWouldEnterAnother) {
  RectsPage page;
  page.load({makeRect(100, 50, 150, 100)});
  // The last two points lie inside (100,50)-(150,100), so those steps are refused and the corner
  // stays at (60,40), the last place accepted.
  page.mouse({10, 10}, {{60, 40}, {110, 60}, {130, 80}});
  EXPECT_EQ(page.rects.instructionText(), "[ (10,10) , (60,40) ]");
  page.rects.release(page.picture);
  expectCorners(page.corners(2), 10, 10, 60, 40);
  EXPECT_EQ(changedPixels(page.picture, page.expected()), 0);
  // Dragged up and left of the press: corners come back in order.
  page.edit({190, 140}, {{160, 110}});
  expectCorners(page.corners(3), 160, 110, 190, 140);
  EXPECT_EQ(changedPixels(page.picture, page.expected()), 0);
  // A plus sign can be drawn; new rectangles may leave the picture.
  page.edit({20, 120}, {{90, 140}});
  // Crosses the rectangle before it with no corner inside: x 40 to 60 lies within 20 to 90, while
  // y 100 to 170 reaches past 120 to 140 on both sides. The bottom, 170, is beyond the picture's
  // height of 150.
  page.edit({40, 100}, {{60, 170}});
  EXPECT_EQ(page.rects.RectCount(), 5);
  expectCorners(page.corners(5), 40, 100, 60, 170);
}

TEST(RectLayout, EdgeDragFollowsInStepsOfTwoPixels) {
  struct Case {
    const char* name;
    QPoint grab;
    std::vector<QPoint> drags;
    TMRect result;
  };
  // Rectangle (50,50)-(100,80) beside a neighbour at (120,40)-(150,90).
  const std::vector<Case> cases = {
      {"top by one pixel", {70, 50}, {{70, 49}}, makeRect(50, 50, 100, 80)},
      {"top by two pixels", {70, 50}, {{70, 48}}, makeRect(50, 48, 100, 80)},
      {"top in one-pixel steps",
       {70, 50},
       {{70, 49}, {70, 48}, {70, 47}},
       makeRect(50, 48, 100, 80)},
      {"top near a side line", {70, 50}, {{51, 40}}, makeRect(50, 50, 100, 80)},
      {"top to one pixel above the bottom", {70, 50}, {{70, 79}}, makeRect(50, 50, 100, 80)},
      {"bottom past the picture", {70, 80}, {{70, 151}}, makeRect(50, 50, 100, 80)},
      {"bottom onto the border", {70, 80}, {{70, 150}}, makeRect(50, 50, 100, 150)},
      {"right into the neighbour", {100, 60}, {{125, 60}}, makeRect(50, 50, 100, 80)},
      {"left across the right edge", {50, 60}, {{110, 60}}, makeRect(100, 50, 110, 80)},
      {"left outwards in two steps", {50, 60}, {{40, 60}, {10, 60}}, makeRect(10, 50, 100, 80)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RectsPage page;
    page.load({makeRect(50, 50, 100, 80), makeRect(120, 40, 150, 90)});
    page.edit(c.grab, c.drags);
    expectCorners(page.corners(1), c.result.x1, c.result.y1, c.result.x2, c.result.y2);
    EXPECT_EQ(changedPixels(page.picture, page.expected()), 0);
  }
  // Crossing the opposite edge must not carry the rectangle off the picture.
  RectsPage page;
  page.load({makeRect(150, 50, 190, 80)});
  // 205 is past the picture's width of 200, so the step is refused as a whole.
  page.edit({150, 60}, {{205, 60}});
  expectCorners(page.corners(1), 150, 50, 190, 80);
  // The right edge goes out to 195 and back to 160 in one drag, and the text follows while the
  // button is still down.
  page.mouse({190, 60}, {{195, 60}, {160, 60}});
  EXPECT_EQ(page.rects.instructionText(), "[ (150,50) , (160,80) ]");
}

TEST(RectLayout, MoveKeepsTheSizeAndStopsAtObstacles) {
  struct Case {
    const char* name;
    std::vector<QPoint> drags;
    TMRect result;
  };
  // Grabbed at (60,60) inside (50,50)-(80,70); a neighbour at (120,40)-(150,90).
  const std::vector<Case> cases = {
      {"free move", {{65, 62}, {70, 80}}, makeRect(60, 70, 90, 90)},
      {"towards the top-left border", {{20, 30}, {5, 5}}, makeRect(10, 20, 40, 40)},
      {"onto the border", {{10, 10}}, makeRect(0, 0, 30, 20)},
      {"up to the neighbour, not into it",
       {{90, 60}, {100, 60}, {101, 60}},
       makeRect(90, 50, 120, 70)},
      {"past the right border", {{175, 110}, {190, 110}}, makeRect(165, 100, 195, 120)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RectsPage page;
    page.load({makeRect(50, 50, 80, 70), makeRect(120, 40, 150, 90)});
    page.edit({60, 60}, c.drags);
    expectCorners(page.corners(1), c.result.x1, c.result.y1, c.result.x2, c.result.y2);
    EXPECT_EQ(changedPixels(page.picture, page.expected()), 0);
  }
}

TEST(RectLayout, PressOnNothingStartsNothing) {
  RectsPage page;
  page.load({makeRect(50, 50, 80, 70)});
  page.rects.hover(60, 60);  // hand
  // Removes the rectangle after the hover, so the pointer shape still says hand when the press
  // comes. The press must look for a rectangle itself and start neither a move nor a new one.
  page.rects.undo(page.picture);
  page.rects.press(60, 60, true);
  page.rects.move(page.picture, 90, 90, true);
  page.rects.release(page.picture);
  EXPECT_EQ(page.rects.RectCount(), 0);
  // Other buttons do nothing; the release still enables the buttons.
  RectLayout fresh;
  Picture img = page.original;
  fresh.press(10, 10, false);
  // The move reports the button as down, but without an accepted press there is nothing to drag.
  fresh.move(img, 20, 20, true);
  fresh.release(img);
  EXPECT_EQ(fresh.RectCount(), 0);
  EXPECT_EQ(fresh.instructionText(), "Use mouse to draw spliting rectangles!");
  EXPECT_TRUE(fresh.removeAllEnabled());
  EXPECT_EQ(changedPixels(img, page.original), 0);
}

TEST(RectLayout, UndoAndRemoveAll) {
  RectsPage page;
  page.edit({10, 10}, {{30, 30}});
  page.edit({40, 10}, {{60, 30}});
  page.edit({70, 10}, {{90, 30}});
  // Gives rectangle 3 properties to lose, so that the check after the undo can tell a cleared
  // record from one that was never filled.
  page.rects.storeProperties(3, "a", "b", "c");
  page.rects.undo(page.picture);
  EXPECT_EQ(page.rects.RectCount(), 2);
  EXPECT_EQ(page.rects.counterText(), "2 rectangle(s)");
  EXPECT_EQ(changedPixels(page.picture, page.expected()), 0);
  EXPECT_TRUE(page.rects.rect(3).url.isEmpty());  // the record is cleared
  page.rects.removeAll(page.picture);
  EXPECT_EQ(page.rects.RectCount(), 0);
  EXPECT_EQ(page.rects.counterText(), "0 rectangle(s)");
  EXPECT_EQ(changedPixels(page.picture, page.original), 0);
  // Both buttons stay enabled on the empty list and change nothing.
  EXPECT_TRUE(page.rects.undoEnabled());
  EXPECT_TRUE(page.rects.removeAllEnabled());
  // Undo on an empty list must not take the count below zero.
  page.rects.undo(page.picture);
  EXPECT_EQ(page.rects.counterText(), "0 rectangle(s)");
}

TEST(RectLayout, ListIsFullAtAThousand) {
  RectsPage page;
  std::vector<TMRect> full;
  // Fifty columns and twenty rows of 2 x 2 rectangles, 4 pixels apart, so none touch. The last, i
  // = 999, is in column 49 and row 19, at (196,76)-(198,78).
  for (int i = 0; i < 1000; ++i)
    full.push_back(makeRect(i % 50 * 4, i / 50 * 4, i % 50 * 4 + 2, i / 50 * 4 + 2));
  page.load(full);
  // The grid ends at (198,78), so this drag meets no rectangle and can be refused only because the
  // list is full.
  page.mouse({199, 149}, {{180, 100}});
  page.rects.release(page.picture);
  EXPECT_EQ(page.rects.RectCount(), 1000);
  EXPECT_EQ(page.rects.instructionText(), "At most 1000 rectangles can be drawn.");
  EXPECT_EQ(page.rects.counterText(), "1000 rectangle(s)");
  expectCorners(page.corners(1000), 196, 76, 198, 78);
  EXPECT_EQ(changedPixels(page.picture, page.expected()), 0);
  // A longer file keeps the first thousand.
  full.push_back(makeRect(0, 0, 1, 1));
  page.rects.replaceList(page.picture, full);
  EXPECT_EQ(page.rects.RectCount(), 1000);
}

TEST(RectLayout, ReplaceListFromCuttingFile) {
  RectsPage page;
  page.edit({10, 10}, {{30, 30}});
  TMRect loaded = makeRect(-40, 500, 30, -20);  // swapped and beyond the picture
  loaded.url = "http://";
  // Set on purpose: the flag must not survive loading, or an outline that was never drawn would be
  // treated as present.
  loaded.drawn = true;
  page.rects.replaceList(page.picture, {loaded, makeRect(100, 100, 2147483647, 120)});
  // The outline drawn by the first edit is gone as well, so replacing the list takes the old
  // outlines off before it drops them.
  EXPECT_EQ(changedPixels(page.picture, page.original), 0);
  EXPECT_EQ(page.rects.RectCount(), 2);
  EXPECT_FALSE(page.rects.rect(1).drawn);
  EXPECT_EQ(page.rects.rect(1).url, "http://");
  EXPECT_EQ(page.rects.counterText(), "2 rectangle(s)");
  // Outlines are clipped to the picture and come off again exactly.
  page.rects.showAllOutlines(page.picture);
  page.rects.hover(5, 5);
  page.rects.release(page.picture);  // puts the corners in order
  expectCorners(page.corners(1), -40, -20, 30, 500);
  // The corners were reordered after the outline was drawn, and hiding it must still restore the
  // same pixels.
  page.rects.hideAllOutlines(page.picture);
  EXPECT_EQ(changedPixels(page.picture, page.original), 0);

  // An empty file leaves the buttons as they were.
  RectLayout fresh;
  fresh.replaceList(page.picture, {});
  EXPECT_FALSE(fresh.undoEnabled());
  EXPECT_EQ(fresh.counterText(), "0 rectangle(s)");
}

TEST(RectLayout, PropertiesOfTheRectangleUnderTheDoubleClick) {
  RectsPage page;
  page.edit({10, 10}, {{130, 50}});
  const auto props = page.rects.propertiesAt(60, 30);
  ASSERT_TRUE(props.has_value());
  EXPECT_EQ(props->number, 1);
  // The caption shows width and height, not a position: 130 - 10 = 120 and 50 - 10 = 40.
  EXPECT_EQ(props->caption, "[ (120,40) ]");
  EXPECT_TRUE(props->url.isEmpty());
  EXPECT_FALSE(page.rects.propertiesAt(10, 30).has_value());  // on the edge
  EXPECT_FALSE(page.rects.propertiesAt(150, 30).has_value());

  page.rects.storeProperties(props->number, "http://x.example/", "over.gif", "Alt text");
  const auto again = page.rects.propertiesAt(60, 30);
  EXPECT_EQ(again->url, "http://x.example/");
  EXPECT_EQ(again->MOImg, "over.gif");
  EXPECT_EQ(again->ALT, "Alt text");

  // Stored after its rectangle was undone: kept in the record, unread.
  page.rects.undo(page.picture);
  // Records up to 1000 can be read and written whatever the count is, so a late store neither
  // fails nor brings the rectangle back.
  page.rects.storeProperties(1, "late", "", "");
  EXPECT_EQ(page.rects.rect(1).url, "late");
  EXPECT_EQ(page.rects.RectCount(), 0);
  // Numbers outside 1 to 1000 are ignored. The last record is read afterwards to show that the
  // store to 1001 did not land in it.
  page.rects.storeProperties(0, "none", "", "");
  page.rects.storeProperties(1001, "none", "", "");
  EXPECT_EQ(page.rects.rect(1000).url, "");
}

}  // namespace
