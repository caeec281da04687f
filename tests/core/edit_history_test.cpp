// The edit history of the lines and rectangles pages: the steps, undo and
// redo to both ends with the marks following, the saved mark behind the
// discard question, the selection's keys and the dialog's numbers.
#include "workspace/edit_history.h"

#include <gtest/gtest.h>

#include <vector>

#include "layout_test_support.h"
#include "raster/picture.h"
#include "workspace/workspace.h"

using kt::raster::Picture;

using kt::test::changedPixels;
using kt::test::drawReferenceOutline;
using kt::test::noisePicture;
using kt::workspace::EditHistory;
using kt::workspace::LayoutPage;
using kt::workspace::RectPlace;
using kt::workspace::SameRect;
using kt::workspace::TMRect;
using kt::workspace::Workspace;

using kt::test::makeRect;

namespace {

using Ints = EditHistory<int>;

Ints::State ints(std::vector<int> items) { return {std::move(items), true}; }

// The mouse as the window sends it: a hover picks the pointer shape, then
// the press, one move with the button held and the release.
void dragOnPicture(Workspace& ws, int x0, int y0, int x1, int y1) {
  ws.mouseMove(x0, y0, false);
  ws.mouseDown(x0, y0, true);
  ws.mouseMove(x1, y1, true);
  ws.mouseUp(x1, y1);
}

// The rectangles' edges and texts, in number order.
std::vector<TMRect> layoutOf(const Workspace& ws) { return ws.rects().records(); }

bool sameLayout(const std::vector<TMRect>& a, const std::vector<TMRect>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!SameRect()(a[i], b[i])) return false;
  }
  return true;
}

// The picture shows exactly the outlines of the layout.
void expectOutlines(const Workspace& ws, const Picture& original) {
  Picture want = original.copy();
  for (const TMRect& r : ws.rects().RectList()) drawReferenceOutline(&want, r.x1, r.y1, r.x2, r.y2);
  EXPECT_EQ(changedPixels(ws.picture(), want), 0);
}

struct Fixture {
  Picture original = noisePicture(200, 150);
  Workspace ws;
  Fixture() { ws.takePicture({original, QStringLiteral("pic"), QStringLiteral(".bmp"), {}}); }
};

}  // namespace

// Steps run between the common head and tail, undo and redo walk them to
// both ends, and a new edit after an undo drops what could be redone.
TEST(EditHistory, UndoAndRedoToBothEnds) {
  const std::vector<std::vector<int>> states = {{},     {1},          {1, 2}, {1, 2, 3}, {1, 9, 3},
                                                {1, 3}, {0, 1, 3, 4}, {},     {7, 7, 7}};
  Ints history;
  for (size_t i = 1; i < states.size(); ++i) history.record(ints(states[i - 1]), ints(states[i]));
  EXPECT_EQ(history.steps(), states.size() - 1);
  // One item each way for the change in the middle of {1, 2, 3}.
  Ints middle;
  middle.record(ints({1, 2, 3}), ints({1, 9, 3}));
  EXPECT_EQ(middle.itemsHeld(), 2u);

  Ints::State state = ints(states.back());
  for (size_t i = states.size() - 1; i > 0; --i) {
    ASSERT_TRUE(history.undo(state));
    EXPECT_EQ(state.items, states[i - 1]) << i;
  }
  EXPECT_FALSE(history.undo(state));
  for (size_t i = 1; i < states.size(); ++i) {
    ASSERT_TRUE(history.redo(state));
    EXPECT_EQ(state.items, states[i]) << i;
  }
  EXPECT_FALSE(history.redo(state));

  history.undo(state);
  history.undo(state);
  history.record(state, ints({5}));
  EXPECT_FALSE(history.canRedo());
  state = ints({5});
  history.undo(state);
  EXPECT_EQ(state.items, (std::vector<int>{0, 1, 3, 4}));

  // No step for an edit that changed no item.
  const size_t steps = history.steps();
  history.record(ints({2}), Ints::State{{2}, false});
  EXPECT_EQ(history.steps(), steps);
}

// The saved mark: at the start and where a file was written or read, lost
// when the steps it stood at are dropped or go beyond the cap.
TEST(EditHistory, SavedMark) {
  Ints history;
  EXPECT_TRUE(history.atSaved());
  history.record(ints({}), ints({1}));
  EXPECT_FALSE(history.atSaved());
  history.markSaved();
  EXPECT_TRUE(history.atSaved());
  Ints::State state = ints({1});
  history.undo(state);
  EXPECT_FALSE(history.atSaved());
  history.redo(state);
  EXPECT_TRUE(history.atSaved());
  history.undo(state);
  history.record(state, ints({2}));  // the saved step can no longer be redone
  EXPECT_FALSE(history.atSaved());

  Ints capped;
  capped.markSaved();
  for (size_t i = 0; i < Ints::kMaxSteps + 5; ++i) {
    capped.record(ints({static_cast<int>(i)}), ints({static_cast<int>(i + 1)}));
  }
  EXPECT_EQ(capped.steps(), Ints::kMaxSteps);
  EXPECT_FALSE(capped.atSaved());
  state = ints({static_cast<int>(Ints::kMaxSteps + 5)});
  while (capped.undo(state)) {
  }
  EXPECT_EQ(state.items, std::vector<int>{5});
}

// Every kind of edit of the rectangles page is a step; undo walks back to
// the empty page and redo forward to the end, the outlines following and
// the texts coming back with their rectangles.
TEST(EditHistory, RectanglesPageToBothEnds) {
  Fixture f;
  Workspace& ws = f.ws;
  ws.changePage(LayoutPage::CustomPieces);
  std::vector<std::vector<TMRect>> states{layoutOf(ws)};
  auto step = [&] { states.push_back(layoutOf(ws)); };
  dragOnPicture(ws, 10, 10, 50, 40);  // drawn
  step();
  dragOnPicture(ws, 60, 60, 100, 90);
  step();
  EXPECT_TRUE(
      ws.storeProperties(2, QStringLiteral("two.htm"), QString(), QStringLiteral("Two")).isEmpty());
  step();
  dragOnPicture(ws, 30, 25, 40, 35);  // rectangle 1 moved by (10, 10)
  step();
  dragOnPicture(ws, 100, 75, 120, 75);  // its right edge dragged
  step();
  ASSERT_EQ(ws.rects().rect(2).x2, 120);
  ws.selectRect(1);
  EXPECT_TRUE(ws.nudgeSelection(1, 0, false));
  step();
  EXPECT_TRUE(
      ws.storeProperties(1, QString(), QString(), QString(), RectPlace{5, 5, 30, 20}).isEmpty());
  step();
  ws.undoRect();  // the Undo button: rectangle 2 goes with its texts
  step();
  ws.removeAllRects();
  step();
  ws.takeRectangleFile({makeRect(1, 1, 20, 20), makeRect(30, 30, 50, 50)});
  ws.changePage(LayoutPage::CustomPieces);
  step();
  ws.selectRect(1);
  EXPECT_TRUE(ws.removeSelection());
  step();
  ASSERT_EQ(states.size(), 12u);

  for (size_t i = states.size() - 1; i > 0; --i) {
    ASSERT_TRUE(ws.undoEdit()) << i;
    EXPECT_TRUE(sameLayout(layoutOf(ws), states[i - 1])) << i;
    expectOutlines(ws, f.original);
  }
  EXPECT_FALSE(ws.undoEdit());
  EXPECT_EQ(ws.rects().counterText(), QStringLiteral("0 rectangle(s)"));
  for (size_t i = 1; i < states.size(); ++i) {
    ASSERT_TRUE(ws.redoEdit()) << i;
    EXPECT_TRUE(sameLayout(layoutOf(ws), states[i])) << i;
    expectOutlines(ws, f.original);
  }
  EXPECT_FALSE(ws.redoEdit());
}

// The lines page keeps its own history; Ctrl+Z on another page leaves it.
TEST(EditHistory, LinesPageToBothEnds) {
  Fixture f;
  Workspace& ws = f.ws;
  ws.changePage(LayoutPage::CustomLines);
  std::vector<QStringList> states{ws.lines().store()};
  auto line = [&](int x0, int y0, int x1, int y1) {
    ws.mouseDown(x0, y0, true);
    ws.mouseMove(x1, y1, true);
    ws.mouseUp(x1, y1);
    states.push_back(ws.lines().store());
  };
  line(40, 30, 120, 32);
  line(70, 20, 71, 100);
  line(90, 20, 91, 100);
  ws.undoLine();
  states.push_back(ws.lines().store());
  ws.removeAllLines();
  states.push_back(ws.lines().store());
  ws.takeLineFile({QStringLiteral("x10"), QStringLiteral("y20")});
  states.push_back(ws.lines().store());

  ws.changePage(LayoutPage::CustomPieces);
  EXPECT_FALSE(ws.undoEdit());
  ws.changePage(LayoutPage::CustomLines);
  const Picture withLines = ws.picture().copy();
  for (size_t i = states.size() - 1; i > 0; --i) {
    ASSERT_TRUE(ws.undoEdit()) << i;
    EXPECT_EQ(ws.lines().store(), states[i - 1]) << i;
  }
  EXPECT_EQ(changedPixels(ws.picture(), f.original), 0);
  EXPECT_FALSE(ws.lines().undoEnabled());
  while (ws.redoEdit()) {
  }
  EXPECT_EQ(ws.lines().store(), states.back());
  EXPECT_EQ(changedPixels(ws.picture(), withLines), 0);
  EXPECT_EQ(ws.lines().counterText(), QStringLiteral("4 piece(s)"));
}

// A key that edits while the mouse still drags: the drag so far is a step,
// the key's edit another, and the rest of the drag a third.
TEST(EditHistory, EditDuringADrag) {
  Fixture f;
  Workspace& ws = f.ws;
  ws.changePage(LayoutPage::CustomPieces);
  dragOnPicture(ws, 10, 10, 50, 40);
  ws.mouseMove(30, 25, false);
  ws.mouseDown(30, 25, true);
  ws.mouseMove(40, 25, true);  // moved by (10, 0)
  ASSERT_TRUE(ws.undoEdit());  // takes the move so far back; the drag ends
  EXPECT_EQ(ws.rects().rect(1).x1, 10);
  ws.mouseMove(60, 25, true);
  ws.mouseUp(60, 25);
  EXPECT_EQ(ws.rects().rect(1).x1, 10);
  ASSERT_TRUE(ws.undoEdit());
  EXPECT_EQ(ws.rects().RectCount(), 0);
  expectOutlines(ws, f.original);
}

// A new picture forgets both histories.
TEST(EditHistory, NewPictureStartsAfresh) {
  Fixture f;
  Workspace& ws = f.ws;
  ws.changePage(LayoutPage::CustomPieces);
  dragOnPicture(ws, 10, 10, 50, 40);
  ws.takePicture({f.original, QStringLiteral("next"), QStringLiteral(".bmp"), {}});
  ws.changePage(LayoutPage::CustomPieces);
  EXPECT_FALSE(ws.undoEdit());
  EXPECT_EQ(ws.unsavedLayouts().rects, 0);
}

// What a new picture would discard, and the question that names it.
TEST(EditHistory, DiscardQuestion) {
  Fixture f;
  Workspace& ws = f.ws;
  EXPECT_EQ(kt::workspace::discardQuestion(ws.unsavedLayouts()), QString());
  ws.changePage(LayoutPage::CustomLines);
  for (int x : {40, 60, 80}) {
    ws.mouseDown(x, 20, true);
    ws.mouseUp(x, 100);
  }
  EXPECT_EQ(kt::workspace::discardQuestion(ws.unsavedLayouts()),
            QStringLiteral("Discard the 3 cut lines?"));
  ws.changePage(LayoutPage::CustomPieces);
  dragOnPicture(ws, 100, 10, 150, 40);
  EXPECT_EQ(kt::workspace::discardQuestion(ws.unsavedLayouts()),
            QStringLiteral("Discard the 3 cut lines and the rectangle?"));
  ws.layoutSaved(LayoutPage::CustomLines);
  dragOnPicture(ws, 100, 60, 150, 90);
  EXPECT_EQ(kt::workspace::discardQuestion(ws.unsavedLayouts()),
            QStringLiteral("Discard the 2 rectangles?"));
  ws.layoutSaved(LayoutPage::CustomPieces);
  EXPECT_EQ(kt::workspace::discardQuestion(ws.unsavedLayouts()), QString());
  // Back from the saved layout is unsaved again; a file read counts as saved.
  ws.undoEdit();
  EXPECT_EQ(ws.unsavedLayouts().rects, 1);
  ws.takeRectangleFile({makeRect(1, 1, 20, 20)});
  EXPECT_EQ(ws.unsavedLayouts().rects, 0);
  EXPECT_EQ(kt::workspace::discardQuestion({1, 0}), QStringLiteral("Discard the cut line?"));
}

// The arrow keys' steps: 1 pixel, 10 with Shift, or with Shift to the next
// line of the snap grid; a step that breaks the overlap rule or leaves the
// picture moves nothing and is no step of the history.
TEST(EditHistory, NudgeSteps) {
  Fixture f;
  Workspace& ws = f.ws;
  ws.takeRectangleFile({makeRect(20, 20, 40, 40), makeRect(60, 20, 80, 40)});
  ws.changePage(LayoutPage::CustomPieces);
  ws.selectRect(1);
  struct Case {
    int dx, dy;
    bool large;
    bool grid;
    int x1, y1;  // where rectangle 1 is after the key, from (20, 20)
  };
  const Case cases[] = {
      {1, 0, false, false, 21, 20}, {0, -1, false, false, 20, 19}, {1, 0, true, false, 30, 20},
      {0, 1, true, false, 20, 30},  {1, 0, true, true, 32, 20},    {-1, 0, true, true, 16, 20},
      {0, -1, false, true, 20, 19}, {1, 0, true, false, 30, 20},
  };
  for (const Case& c : cases) {
    ws.storeProperties(1, QString(), QString(), QString(), RectPlace{20, 20, 20, 20});
    ws.setSnapGrid(c.grid ? std::optional(kt::jpeg::BlockGrid{16, 16}) : std::nullopt);
    EXPECT_TRUE(ws.nudgeSelection(c.dx, c.dy, c.large));
    EXPECT_EQ(ws.rects().rect(1).x1, c.x1) << c.dx << c.dy << c.large << c.grid;
    EXPECT_EQ(ws.rects().rect(1).y1, c.y1) << c.dx << c.dy << c.large << c.grid;
    EXPECT_EQ(ws.rects().rect(1).x2 - ws.rects().rect(1).x1, 20);
  }
  ws.setSnapGrid(std::nullopt);

  // Its right edge at 60 touches rectangle 2; one more pixel puts a corner
  // inside it. The picture's edges stop it as well.
  ws.storeProperties(1, QString(), QString(), QString(), RectPlace{40, 25, 20, 10});
  std::vector<TMRect> before = layoutOf(ws);
  EXPECT_FALSE(ws.nudgeSelection(1, 0, false));
  EXPECT_TRUE(sameLayout(layoutOf(ws), before));
  ws.storeProperties(1, QString(), QString(), QString(), RectPlace{0, 0, 20, 10});
  before = layoutOf(ws);
  EXPECT_FALSE(ws.nudgeSelection(0, -1, false));
  EXPECT_FALSE(ws.nudgeSelection(-1, 0, true));
  EXPECT_TRUE(sameLayout(layoutOf(ws), before));
  ASSERT_TRUE(ws.undoEdit());  // the dialog's place: the refusals were no steps
  EXPECT_EQ(ws.rects().rect(1).x1, 40);
  expectOutlines(ws, f.original);
}

// The dialog's numbers are checked against the picture and the overlap
// rule; a refusal names the rectangles and changes nothing, texts neither.
TEST(EditHistory, PlaceFromTheDialog) {
  Fixture f;
  Workspace& ws = f.ws;
  ws.takeRectangleFile({makeRect(20, 20, 40, 40), makeRect(60, 20, 80, 40)});
  ws.changePage(LayoutPage::CustomPieces);
  const std::vector<TMRect> before = layoutOf(ws);
  struct Case {
    RectPlace place;
    const char* message;
  };
  const Case refused[] = {
      {{190, 10, 20, 20},
       "Rectangle 1 at X 190, Y 10, 20 \u00d7 20 pixels would reach beyond the picture "
       "(200 \u00d7 150 pixels)."},
      {{-1, 10, 20, 20},
       "Rectangle 1 at X -1, Y 10, 20 \u00d7 20 pixels would reach beyond the picture "
       "(200 \u00d7 150 pixels)."},
      {{50, 10, 20, 20},
       "Rectangle 1 would overlap rectangle 2: a corner of one would lie inside the other."},
      {{10, 10, 100, 40},
       "Rectangle 1 would overlap rectangle 2: a corner of one would lie inside the other."},
      {{10, 10, -1, 5}, "The width and the height of rectangle 1 cannot be below 0."},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(ws.storeProperties(1, QStringLiteral("new.htm"), QString(), QString(), c.place),
              QString::fromUtf8(c.message));
    EXPECT_TRUE(sameLayout(layoutOf(ws), before));
  }
  // Touching is allowed, and so is a plus sign.
  EXPECT_EQ(ws.storeProperties(1, QStringLiteral("new.htm"), QString(), QString(),
                               RectPlace{40, 10, 20, 20}),
            QString());
  EXPECT_EQ(ws.rects().rect(1).x2, 60);
  EXPECT_EQ(ws.rects().rect(1).url, QStringLiteral("new.htm"));
  EXPECT_EQ(ws.storeProperties(2, QString(), QString(), QString(), RectPlace{45, 0, 10, 50}),
            QString());
  ASSERT_TRUE(ws.undoEdit());
  ASSERT_TRUE(ws.undoEdit());
  EXPECT_TRUE(sameLayout(layoutOf(ws), before));
  expectOutlines(ws, f.original);
}
