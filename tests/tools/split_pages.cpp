// Writes two JPEG splits of a synthetic picture for the browser judge:
// OUTDIR/equal/equal.htm (equal pieces) and OUTDIR/lines/lines.htm (custom
// lines, with bands one pixel wide and high). Prints each page's path.

#include <QDir>
#include <QImage>
#include <cstdio>

#include "platform/error.h"
#include "split/split_command.h"
#include "tests/core/picture_images.h"

using kt::test::toImage;
using kt::test::toPicture;

namespace {

// Smooth gradients with sharp stripes, blue never below 96 so that no pixel
// looks like the pages' red or yellow background.
QImage picture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int stripe = ((x / 9 + y / 7) % 2) * 60;
      image.setPixel(
          x, y,
          qRgb((x * 255 / width + stripe) % 256, (y * 255 / height) % 256, 96 + (x + y) % 160));
    }
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: split_pages OUTDIR\n", stderr);
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);
  try {
    kt::split::SplitRequest request;
    request.picture = toPicture(picture(240, 160));
    request.startDir = out;
    request.format = kt::pieces::Format::Jpeg;
    request.quality = 90;

    request.pictureName = "equal";
    request.layout = kt::split::EqualLayout{80, 40};
    std::printf("%s\n", qPrintable(kt::split::runSplit(request).pagePath));

    request.pictureName = "lines";
    request.layout = kt::split::LinesLayout{{"y50", "x33", "y170", "x100", "y239", "x159"}};
    std::printf("%s\n", qPrintable(kt::split::runSplit(request).pagePath));
  } catch (const kt::Error& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
