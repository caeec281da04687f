// Writes the pages of the newer styles for the browser and html-validate
// judges: for each of responsive, email and map, a split of equal pieces,
// of custom lines and of rectangles of one smooth 1200 by 800 picture,
// as OUTDIR/STYLE-LAYOUT/STYLE-LAYOUT.htm, with JPEG pieces. The picture is
// saved as OUTDIR/STYLE-LAYOUT.png; the rectangles' mouse-over images (PNG)
// and the pages their links lead to lie beside the page. The e-mail pages
// take the base address https://mail.example/pictures/. The rectangles are
// listed in OUTDIR/rects.txt. Prints one line per page: its style, its
// layout and its path.

#include <QDir>
#include <QFile>
#include <QImage>
#include <cmath>
#include <cstdio>
#include <vector>

#include "../core/rect_fixture.h"
#include "pages/page_style.h"
#include "platform/error.h"
#include "split/split_command.h"
#include "tests/core/picture_images.h"
#include "workspace/tmrect.h"

using kt::test::toImage;
using kt::test::toPicture;

namespace {

using kt::pages::PageStyle;
using kt::workspace::TMRect;

constexpr int kWidth = 1200;
constexpr int kHeight = 800;

// Smooth ramps and soft rings, so that a picture scaled by the browser and
// one scaled by PIL agree closely. Green stays above 40 and red below 230,
// so no pixel looks like the judges' magenta background.
QImage picture() {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double d = std::hypot(x - 500.0, y - 380.0);
      const int ring = static_cast<int>(40 * (1 + std::sin(d / 40.0)));
      image.setPixel(x, y,
                     qRgb(40 + x * 150 / kWidth + ring / 2, 40 + y * 150 / kHeight + ring / 3,
                          30 + (x + y) * 100 / (kWidth + kHeight) + ring));
    }
  }
  return image;
}

using kt::test::rect;

// Three linked rectangles with mouse-over images, one linked without, and
// one with a mouse-over image but no link; the first two touch.
std::vector<TMRect> rects() {
  return {rect(100, 80, 400, 300, "one.htm", "One", "over1.png"),
          rect(400, 120, 700, 300, "two.htm", "", "over2.png"),
          rect(150, 500, 450, 760, "three.htm", QString::fromUtf8("Fl\u00fcgel \"links\""),
               "over3.png"),
          rect(800, 400, 1100, 700, "four.htm", "Four", ""),
          rect(900, 60, 1150, 250, "http://", "Roll", "over5.png")};
}

void write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
    throw kt::Error("cannot write " + path.toStdString());
  }
}

// A mouse-over image: broad stripes of two colours the picture does not hold.
void writeOverImage(const QString& path, const TMRect& r, int seed) {
  QImage image(r.x2 - r.x1, r.y2 - r.y1, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      image.setPixel(x, y, ((x + y) / 40 + seed) % 2 ? qRgb(255, 128, 0) : qRgb(90, 0, 120));
    }
  }
  if (!image.save(path, "PNG")) throw kt::Error("cannot write " + path.toStdString());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: styled_pages OUTDIR\n", stderr);
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);
  try {
    const QImage source = picture();
    // The rectangles for the judges, one a line: x1 y1 x2 y2 link mouse-over.
    QByteArray list;
    for (const TMRect& r : rects()) {
      list += QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                  .arg(r.x1)
                  .arg(r.y1)
                  .arg(r.x2)
                  .arg(r.y2)
                  .arg(r.url, r.MOImg.isEmpty() ? QStringLiteral("-") : r.MOImg)
                  .toUtf8();
    }
    write(QDir(out).filePath(QStringLiteral("rects.txt")), list);
    const struct {
      PageStyle style;
      const char* word;
    } styles[] = {{PageStyle::Responsive, "responsive"},
                  {PageStyle::Email, "email"},
                  {PageStyle::Map, "map"}};
    const struct {
      const char* word;
      kt::split::SplitLayout layout;
    } layouts[] = {
        {"equal", kt::split::EqualLayout{300, 200}},
        {"lines", kt::split::LinesLayout{{"y50", "x33", "y51", "x600", "y900", "x799", "y1199"}}},
        {"rects", kt::split::RectsLayout{rects()}},
    };
    for (const auto& style : styles) {
      for (const auto& layout : layouts) {
        const QString name = QStringLiteral("%1-%2").arg(style.word, layout.word);
        kt::split::SplitRequest request;
        request.picture = toPicture(source);
        request.startDir = out;
        request.pictureName = name;
        request.format = kt::pieces::Format::Jpeg;
        request.quality = 95;
        request.layout = layout.layout;
        request.page = style.style;
        if (kt::pages::pageStyle(style.style).takesBaseUrl) {
          request.baseUrl = QStringLiteral("https://mail.example/pictures/");
        }
        const kt::split::SplitResult result = kt::split::runSplit(request);
        if (!source.save(QDir(out).filePath(name + ".png"), "PNG")) {
          throw kt::Error("cannot write " + name.toStdString() + ".png");
        }
        int seed = 0;
        for (const TMRect& r : rects()) {
          const QDir folder(result.outputFolder);
          if (!r.MOImg.isEmpty()) writeOverImage(folder.filePath(r.MOImg), r, seed++);
          if (r.url.endsWith(QLatin1String(".htm"))) {
            write(folder.filePath(r.url), "<!DOCTYPE html><title>" + r.url.toUtf8() + "</title>");
          }
        }
        std::printf("%s %s %s\n", style.word, layout.word, qPrintable(result.pagePath));
        std::fflush(stdout);
      }
    }
  } catch (const kt::Error& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
