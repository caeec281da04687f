// The workspace's load sequences and what a split takes from it.
#include "workspace/workspace.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <variant>

#include "layout_test_support.h"
#include "platform/error.h"
#include "raster/picture.h"
#include "split/workspace_split.h"

using kt::raster::Picture;

using kt::test::changedPixels;
using kt::test::noisePicture;
using kt::workspace::LayoutPage;
using kt::workspace::TMRect;
using kt::workspace::Workspace;

using kt::test::makeRect;

namespace {

// A workspace with a picture, a line on the lines page and a rectangle.
void fill(Workspace& ws, const Picture& picture) {
  ws.takePicture({picture, QStringLiteral("first"), QStringLiteral(".bmp"), {}});
  ws.changePage(LayoutPage::CustomLines);
  ws.mouseDown(30, 5, true);
  ws.mouseUp(30, 40);
  ws.takeRectangleFile({makeRect(5, 5, 20, 20)});
  ws.changePage(LayoutPage::CustomLines);
}

}  // namespace

// A file that cannot be read changes nothing: picture, names, layouts and
// marks stay as they were.
TEST(Workspace, LoadFailureKeepsEverything) {
  QTemporaryDir dir;
  const Picture original = noisePicture(60, 50);
  Workspace ws;
  fill(ws, original);
  const Picture before = ws.picture().copy();
  const QStringList store = ws.lines().store();
  ASSERT_EQ(store.size(), 1);
  const QString bad = dir.filePath(QStringLiteral("bad.bmp"));
  QFile file(bad);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("BM not a bitmap");
  file.close();
  for (const QString& path : {bad, dir.filePath(QStringLiteral("missing.jpg"))}) {
    EXPECT_THROW(ws.loadPicture(path), kt::Error) << path.toStdString();
    EXPECT_EQ(ws.pictureName(), QStringLiteral("first"));
    EXPECT_EQ(ws.pictureExt(), QStringLiteral(".bmp"));
    EXPECT_EQ(changedPixels(ws.picture(), before), 0);
    EXPECT_EQ(ws.lines().store(), store);
    EXPECT_EQ(ws.rects().RectCount(), 1);
  }
}

// Load goes to the equal pieces page with the old marks off, and the new
// picture starts with empty layouts and one equal piece.
TEST(Workspace, LoadStartsAfresh) {
  Workspace ws;
  fill(ws, noisePicture(60, 50));
  ws.leaveForLoad();
  EXPECT_EQ(ws.page(), LayoutPage::EqualPieces);
  EXPECT_FALSE(ws.lines().linesShown());
  const Picture next = noisePicture(40, 30, 9);
  ws.takePicture({next, QStringLiteral("next"), QStringLiteral(".jpg"), {}});
  EXPECT_EQ(changedPixels(ws.picture(), next), 0);
  EXPECT_EQ(ws.pictureName(), QStringLiteral("next"));
  EXPECT_TRUE(ws.lines().store().isEmpty());
  EXPECT_EQ(ws.rects().RectCount(), 0);
  EXPECT_EQ(ws.equalPieces().count(), 1);
  EXPECT_EQ(ws.equalPieces().pieceWidth(), 40);
}

// A split cuts the active page's layout.
TEST(Workspace, SplitTakesTheActivePagesLayout) {
  Workspace ws;
  fill(ws, noisePicture(60, 50));
  ws.selectPieceWidth(0);  // 2 pixels wide
  using kt::split::activeLayout;
  ws.changePage(LayoutPage::EqualPieces);
  const auto equal = std::get<kt::split::EqualLayout>(activeLayout(ws));
  EXPECT_EQ(equal.pieceWidth, 2);
  EXPECT_EQ(equal.pieceHeight, 50);
  ws.changePage(LayoutPage::CustomLines);
  EXPECT_EQ(std::get<kt::split::LinesLayout>(activeLayout(ws)).store, ws.lines().store());
  ws.changePage(LayoutPage::CustomPieces);
  const auto rects = std::get<kt::split::RectsLayout>(activeLayout(ws)).rects;
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].x2, 20);
}
