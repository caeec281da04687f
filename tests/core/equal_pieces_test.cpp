/*
 * Checks the divisor list of a picture side and the layout built from two such lists, one for
 * widths and one for heights. fill() has to come first: it builds both lists and selects the last
 * entry of each, the whole side, which makes one piece. After that selectWidth() and
 * selectHeight() take a list index, and the count is how often the chosen width fits the picture
 * times how often the height does.
 */
#include "workspace/equal_pieces.h"

#include <gtest/gtest.h>

namespace {

using kt::workspace::EqualPieces;
using kt::workspace::exactDivisors;
using Sizes = std::vector<int>;

TEST(EqualPieces, ExactDivisorsFromTwoUp) {
  EXPECT_EQ(exactDivisors(640),
            (Sizes{2, 4, 5, 8, 10, 16, 20, 32, 40, 64, 80, 128, 160, 320, 640}));
  EXPECT_EQ(exactDivisors(480), (Sizes{2,  3,  4,  5,  6,  8,  10, 12,  15,  16,  20, 24,
                                       30, 32, 40, 48, 60, 80, 96, 120, 160, 240, 480}));
  EXPECT_EQ(exactDivisors(97), Sizes{97});
  EXPECT_EQ(exactDivisors(36), (Sizes{2, 3, 4, 6, 9, 12, 18, 36}));  // a square
  EXPECT_EQ(exactDivisors(2), Sizes{2});
  EXPECT_EQ(exactDivisors(1), Sizes{});
  EXPECT_EQ(exactDivisors(0), Sizes{});
}

TEST(EqualPieces, FillSelectsOnePieceAndLabelsTheSize) {
  EqualPieces layout;
  layout.fill(640, 480);
  EXPECT_EQ(layout.widthEntries().first(), "2");
  EXPECT_EQ(layout.widthEntries().last(), "640");
  EXPECT_EQ(layout.heightEntries().size(), 23);
  EXPECT_EQ(layout.pieceWidth(), 640);
  EXPECT_EQ(layout.pieceHeight(), 480);
  EXPECT_EQ(layout.counterText(), "1 piece(s)");
  EXPECT_EQ(layout.widthLabel(), "Width: 640");
  EXPECT_EQ(layout.heightLabel(), "Height: 480");

  // 160 x 120 gives a 4 x 4 grid.
  ASSERT_TRUE(layout.selectWidth(12));
  // Indices count from zero: entry 12 of the widths is 160 and entry 19 of the heights is 120.
  ASSERT_TRUE(layout.selectHeight(19));
  EXPECT_EQ(layout.pieceWidth(), 160);
  EXPECT_EQ(layout.pieceHeight(), 120);
  EXPECT_EQ(layout.counterText(), "16 piece(s)");

  // A new picture returns to one piece.
  layout.fill(97, 480);
  EXPECT_EQ(layout.widths(), Sizes{97});
  EXPECT_EQ(layout.counterText(), "1 piece(s)");
}

// Typing in a list's field leaves it with no selected entry: it snaps back
// to the whole size and the count follows.
TEST(EqualPieces, ChangeWithoutSelectionSnapsToTheLastEntry) {
  EqualPieces layout;
  layout.fill(640, 480);
  layout.selectWidth(0);
  layout.selectHeight(0);
  EXPECT_EQ(layout.count(), 320 * 240);
  // Width indices run from 0 to 14, so 15 is the first past the end. Going back to entry 0 in each
  // round lets the snap show again. The height stays at 2 pixels, which gives 1 x 240 pieces.
  for (int noEntry : {-1, 15, 1000}) {
    layout.selectWidth(0);
    ASSERT_TRUE(layout.selectWidth(noEntry));
    EXPECT_EQ(layout.widthIndex(), 14);
    EXPECT_EQ(layout.counterText(), "240 piece(s)");
  }
  ASSERT_TRUE(layout.selectHeight(-1));
  EXPECT_EQ(layout.heightIndex(), 22);
  EXPECT_EQ(layout.counterText(), "1 piece(s)");
}

TEST(EqualPieces, OnePixelPictureCountsNoPieces) {
  EqualPieces layout;
  layout.fill(1, 480);
  EXPECT_TRUE(layout.widths().empty());
  // An empty list has nothing to select, so the piece width is 0 and the count has to be 0 as
  // well.
  EXPECT_EQ(layout.widthIndex(), -1);
  EXPECT_EQ(layout.pieceWidth(), 0);
  EXPECT_EQ(layout.counterText(), "0 piece(s)");
  EXPECT_EQ(layout.widthLabel(), "Width: 1");
  ASSERT_TRUE(layout.selectHeight(0));  // the other list still works
  EXPECT_EQ(layout.counterText(), "0 piece(s)");
  ASSERT_TRUE(layout.selectWidth(-1));
  EXPECT_EQ(layout.widthIndex(), -1);

  layout.fill(640, 1);
  EXPECT_EQ(layout.counterText(), "0 piece(s)");
}

TEST(EqualPieces, NothingChangesBeforeTheFirstPicture) {
  EqualPieces layout;
  // False means that no picture has been filled in; after fill() the same -1 is accepted.
  EXPECT_FALSE(layout.selectWidth(-1));
  EXPECT_FALSE(layout.selectHeight(3));
  EXPECT_EQ(layout.widthIndex(), -1);
  EXPECT_TRUE(layout.widthEntries().isEmpty());
}

}  // namespace
