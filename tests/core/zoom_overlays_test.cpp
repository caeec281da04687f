// The zoom page's overlays: the rectangles of the rectangle layout that link
// or show a mouse-over image, as the elements the viewer lays over the
// picture (their texts escaped, their corners in order and inside the
// picture), and a page without them as the page of any other layout.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <vector>

#include "pages/page_model.h"
#include "pages/page_style.h"
#include "pages/styled_page.h"
#include "pages/zoom_viewer.h"
#include "rect_fixture.h"
#include "split/split_command.h"
#include "split_test_support.h"

using kt::pages::PageModel;
using kt::pages::PageOptions;
using kt::pages::pageStyle;
using kt::pages::rectAreas;
using kt::test::rect;
using kt::workspace::TMRect;
using namespace kt::split;
using namespace kt::split::testing;

namespace {

QByteArray zoomPageText(const std::vector<TMRect>& rects) {
  PageModel model;
  model.pictureName = QStringLiteral("pic");
  model.width = 60;
  model.height = 40;
  model.areas = rectAreas(rects, model.width, model.height);
  PageOptions options;
  options.pictureFile = QStringLiteral("pic.png");
  return pageStyle(PageStyle::Zoom).build(model, options).lines.join("\r\n");
}

}  // namespace

// Each rectangle of a picture of 60 x 40 gives its overlay's element, or
// none: a link named by its alternative text (else its address), a
// rectangle with only a mouse-over image focusable to show it.
TEST(ZoomOverlays, ElementOfEachRectangle) {
  const struct {
    const char* what;
    TMRect rect;
    QByteArray element;  // empty: no overlay
  } cases[] = {
      {"link, texts to escape, mouse-over image",
       rect(10, 5, 30, 20, "a.htm?x=1&y=\"2\"", QString::fromUtf8("Say \"hi\" & go\n<now> \u00e9"),
            "over 1.gif"),
       "<a class=\"kt-area\" href=\"a.htm?x=1&amp;y=&quot;2&quot;\" aria-label=\"Say "
       "&quot;hi&quot; "
       "&amp; go&#10;&lt;now&gt; \xC3\xA9\" title=\"Say &quot;hi&quot; &amp; go&#10;&lt;now&gt; "
       "\xC3\xA9\" draggable=\"false\" data-rect=\"10,5,20,15\"><img src=\"over%201.gif\" alt=\"\" "
       "draggable=\"false\"></a>"},
      {"link alone, corners reversed and beyond the picture: named by its address",
       rect(70, 50, 40, 20, "next.htm"),
       "<a class=\"kt-area\" href=\"next.htm\" aria-label=\"next.htm\" title=\"next.htm\" "
       "draggable=\"false\" data-rect=\"40,20,20,20\"></a>"},
      {"\"http://\" leads nowhere: the mouse-over image alone, named",
       rect(0, 0, 5, 5, " http:// ", "Sea", "sea's.png"),
       "<span class=\"kt-area\" tabindex=\"0\" role=\"img\" aria-label=\"Sea\" title=\"Sea\" "
       "draggable=\"false\" data-rect=\"0,0,5,5\"><img src=\"sea%27s.png\" alt=\"\" "
       "draggable=\"false\"></span>"},
      {"mouse-over image without a text", rect(5, 30, 15, 40, "", "", "o.gif"),
       "<span class=\"kt-area\" tabindex=\"0\" draggable=\"false\" data-rect=\"5,30,10,10\"><img "
       "src=\"o.gif\" alt=\"\" draggable=\"false\"></span>"},
      {"no link and no mouse-over image", rect(20, 20, 30, 30, "", "Only a text"), {}},
      {"a link outside the picture", rect(61, 0, 90, 10, "far.htm"), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray page = zoomPageText({c.rect});
    if (c.element.isEmpty()) {
      EXPECT_FALSE(page.contains("kt-area")) << page.toStdString();
    } else {
      EXPECT_TRUE(
          page.contains("\r\n<div id=\"kt-areas\" hidden>\r\n" + c.element + "\r\n</div>\r\n"))
          << page.toStdString();
      EXPECT_TRUE(page.contains("viewer.addOverlay({element: area, location: rect});"));
    }
  }

  // In list order, which the page stacks with the first on top.
  const QByteArray both =
      zoomPageText({rect(0, 0, 10, 10, "first.htm"), rect(5, 5, 20, 20, "second.htm")});
  EXPECT_LT(both.indexOf("first.htm"), both.indexOf("second.htm"));
  EXPECT_TRUE(both.contains("area.style.zIndex = String(areas.length - i);"));
}

// The rectangles of a split's layout reach the zoom page; rectangles that
// give no overlay leave the page as that of the equal layout, byte for byte.
TEST(ZoomOverlays, SplitOfTheRectangleLayout) {
  if (!QFileInfo::exists(QStringLiteral(KT_VIEWER_DIR "/") + kt::pages::kViewerScript)) {
    GTEST_SKIP() << "the build could not fetch OpenSeadragon from npm";
  }
  const auto pageOf = [](const SplitLayout& layout) {
    QTemporaryDir start;
    SplitRequest r;
    r.picture = patternPicture(300, 200);
    r.startDir = start.path();
    r.pictureName = QStringLiteral("pic");
    r.format = Format{"png"};
    r.layout = layout;
    r.page = PageStyle::Zoom;
    r.zoomTiles = {128, 1};
    r.viewerFolder = QStringLiteral(KT_VIEWER_DIR);
    r.threads = 2;
    return readFile(runSplit(r).pagePath);
  };
  const QByteArray equal = pageOf(EqualLayout{300, 200});
  EXPECT_FALSE(equal.contains("kt-area"));
  EXPECT_EQ(pageOf(RectsLayout{
                {rect(10, 10, 50, 50, "http://", "A text"), rect(400, 0, 500, 50, "far.htm")}}),
            equal);
  const QByteArray linked = pageOf(RectsLayout{{rect(120, 40, 20, 10, "go.htm", "Go")}});
  EXPECT_TRUE(
      linked.contains("<a class=\"kt-area\" href=\"go.htm\" aria-label=\"Go\" title=\"Go\" "
                      "draggable=\"false\" data-rect=\"20,10,100,30\"></a>"))
      << linked.toStdString();
}
