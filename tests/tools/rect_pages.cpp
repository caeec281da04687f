// Writes two custom-pieces splits of synthetic pictures for the browser
// judge, each with three linked rectangles whose mouse-over images (PNG, the
// size of the rectangle's piece) lie beside the page:
// OUTDIR/photo/photo.htm (JPEG pieces of a photo-like picture) and
// OUTDIR/flat/flat.htm (GIF pieces of a picture of few colours). The
// pictures themselves are saved as OUTDIR/photo.png and OUTDIR/flat.png.
// Prints each page's path.

#include <QDir>
#include <QImage>
#include <cstdio>
#include <vector>

#include "../core/rect_fixture.h"
#include "platform/error.h"
#include "split/split_command.h"
#include "tests/core/picture_images.h"
#include "workspace/tmrect.h"

using kt::test::toImage;
using kt::test::toPicture;

namespace {

using kt::workspace::TMRect;

constexpr int kWidth = 240;
constexpr int kHeight = 160;

// Smooth gradients with sharp stripes; blue stays below 200 and red above
// 40, so no pixel looks like the page's blue background.
QImage photo() {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int stripe = ((x / 9 + y / 7) % 2) * 60;
      image.setPixel(
          x, y,
          qRgb(40 + (x * 150 / kWidth + stripe) % 200, (y * 255 / kHeight) % 256, (x + y) % 200));
    }
  }
  return image;
}

// Checks of five colours, so that every GIF piece keeps them exactly.
QImage flat() {
  static const QRgb colours[] = {qRgb(250, 240, 10), qRgb(20, 160, 40), qRgb(200, 30, 30),
                                 qRgb(255, 255, 255), qRgb(60, 60, 60)};
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) image.setPixel(x, y, colours[(x / 6 + y / 5) % 5]);
  }
  return image;
}

using kt::test::rect;

// Each rectangle ends up as one merged cell of its own.
std::vector<TMRect> rects() {
  return {rect(20, 20, 90, 70, "one.htm", "One", "over1.png"),
          rect(120, 30, 200, 100, "two.htm", "", "over2.png"),
          rect(40, 100, 110, 140, "three.htm", "Three", "over3.png")};
}

// A mouse-over image: diagonal stripes of two colours that the pictures
// do not hold.
bool writeOverImage(const QString& path, const TMRect& r, int seed) {
  QImage image(r.x2 - r.x1, r.y2 - r.y1, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      image.setPixel(x, y, ((x + y) / 4 + seed) % 2 ? qRgb(255, 128, 0) : qRgb(90, 0, 120));
    }
  }
  return image.save(path, "PNG");
}

QString splitWithOverImages(const QString& out, const QString& name, const QImage& picture,
                            kt::pieces::Format format) {
  kt::split::SplitRequest request;
  request.picture = toPicture(picture);
  request.startDir = out;
  request.pictureName = name;
  request.format = format;
  request.quality = 90;
  request.layout = kt::split::RectsLayout{rects()};
  const kt::split::SplitResult result = kt::split::runSplit(request);
  if (!picture.save(QDir(out).filePath(name + ".png"), "PNG")) {
    throw kt::Error("cannot write " + name.toStdString() + ".png");
  }
  int seed = 0;
  for (const TMRect& r : rects()) {
    if (!writeOverImage(QDir(result.outputFolder).filePath(r.MOImg), r, seed++)) {
      throw kt::Error("cannot write " + r.MOImg.toStdString());
    }
  }
  return result.pagePath;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: rect_pages OUTDIR\n", stderr);
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);
  try {
    std::printf("%s\n",
                qPrintable(splitWithOverImages(out, "photo", photo(), kt::pieces::Format::Jpeg)));
    std::printf("%s\n",
                qPrintable(splitWithOverImages(out, "flat", flat(), kt::pieces::Format::Gif)));
  } catch (const kt::Error& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
