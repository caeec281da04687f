#include "raster/picture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "widgets/picture_image.h"

using kt::raster::Argb;
using kt::raster::Picture;
using kt::widgets::imageView;
using kt::widgets::toImage;
using kt::widgets::toPicture;

namespace {

// Pixels whose top byte varies too, so that what a format does with it shows.
Picture numbered(int w, int h, Picture::Format format) {
  Picture picture(w, h, format);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<Argb*>(picture.scanLine(y));
    for (int x = 0; x < w; ++x) row[x] = static_cast<Argb>(0x11335577u * (y * w + x + 1));
  }
  return picture;
}

QImage::Format qtFormat(Picture::Format format) {
  return format == Picture::Format::Argb32 ? QImage::Format_ARGB32 : QImage::Format_RGB32;
}

// The raw words, top byte and all.
std::vector<Argb> words(const QImage& image) {
  std::vector<Argb> out;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const Argb*>(image.constScanLine(y));
    out.insert(out.end(), row, row + image.width());
  }
  return out;
}

}  // namespace

TEST(Picture, NullAndSizes) {
  EXPECT_TRUE(Picture().isNull());
  EXPECT_EQ(Picture().bits(), nullptr);
  for (const QSize size : {QSize(0, 5), QSize(5, 0), QSize(-1, 3)}) {
    EXPECT_TRUE(Picture(size, Picture::Format::Rgb32).isNull())
        << size.width() << "x" << size.height();
  }
  const Picture p(7, 3, Picture::Format::Argb32);
  EXPECT_FALSE(p.isNull());
  EXPECT_EQ(p.size(), QSize(7, 3));
  EXPECT_EQ(p.bytesPerLine(), 28);
  EXPECT_TRUE(p.hasAlpha());
  EXPECT_EQ(Picture(), Picture());
}

// Each way of writing into a picture whose pixels a copy shares leaves the
// copy as it was; reading shares without copying.
TEST(Picture, CopiesKeepTheirPixelsWhileTheOriginalIsWritten) {
  const std::vector<std::pair<const char*, std::function<void(Picture&)>>> writes = {
      {"bits", [](Picture& p) { reinterpret_cast<Argb*>(p.bits())[0] = 0xFF123456u; }},
      {"scanLine", [](Picture& p) { reinterpret_cast<Argb*>(p.scanLine(2))[1] = 0xFF123456u; }},
      {"setPixel", [](Picture& p) { p.setPixel(3, 1, 0xFF123456u); }},
      {"fill", [](Picture& p) { p.fill(0xFF123456u); }},
  };
  for (const auto& [name, write] : writes) {
    Picture original = numbered(5, 4, Picture::Format::Rgb32);
    const Picture kept = original;
    const Picture before = original.copy();
    EXPECT_EQ(std::as_const(original).bits(), kept.constBits()) << name;
    write(original);
    EXPECT_EQ(kept, before) << name;
    EXPECT_NE(original, before) << name;
    EXPECT_NE(original.constBits(), kept.constBits()) << name;
    // Now the only holder of its pixels: writing again copies nothing.
    const uchar* own = original.constBits();
    write(original);
    EXPECT_EQ(original.constBits(), own) << name;
  }
}

// The pixel members, copy and comparison give what QImage's do, in both
// formats, also for an Rgb32 pixel's top byte.
TEST(Picture, PixelsAsQtHasThem) {
  for (const auto format : {Picture::Format::Rgb32, Picture::Format::Argb32}) {
    const std::string name = format == Picture::Format::Argb32 ? "ARGB32" : "RGB32";
    Picture ours = numbered(6, 5, format);
    QImage qt = toImage(ours);
    ASSERT_EQ(qt.format(), qtFormat(format));
    EXPECT_EQ(words(qt), words(imageView(ours))) << name;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) EXPECT_EQ(ours.pixel(x, y), qt.pixel(x, y)) << name;

    ours.setPixel(1, 2, 0x00ABCDEFu);
    qt.setPixel(1, 2, 0x00ABCDEFu);
    EXPECT_EQ(words(imageView(ours)), words(qt)) << name;

    for (const QRect area : {QRect(1, 1, 3, 2), QRect(4, 3, 4, 4), QRect(-2, -1, 3, 3),
                             QRect(10, 10, 2, 2), QRect()}) {
      EXPECT_EQ(words(imageView(ours.copy(area))), words(qt.copy(area)))
          << name << " " << area.x() << "," << area.y() << " " << area.width() << "x"
          << area.height();
    }

    Picture changedTop = ours.copy();
    reinterpret_cast<Argb*>(changedTop.bits())[0] ^= 0x7F000000u;
    QImage qtChangedTop = qt.copy();
    reinterpret_cast<Argb*>(qtChangedTop.bits())[0] ^= 0x7F000000u;
    EXPECT_EQ(changedTop == ours, qtChangedTop == qt) << name;
    Picture changedColour = ours.copy();
    changedColour.setPixel(5, 4, ours.pixel(5, 4) ^ 1);
    EXPECT_FALSE(changedColour == ours) << name;

    for (const Argb value : {0u, 0x12345678u}) {
      ours.fill(value);
      qt.fill(value);
      EXPECT_EQ(words(imageView(ours)), words(qt)) << name << " fill " << value;
    }
  }
  EXPECT_NE(Picture(2, 2, Picture::Format::Rgb32), Picture(2, 2, Picture::Format::Argb32));
}

// Memory handed over goes back once, when the last picture that holds it
// has gone; a picture that copied its pixels away no longer holds it.
TEST(Picture, HandedMemoryGoesBackWithTheLastCopy) {
  struct Memory {
    std::vector<Argb> pixels = std::vector<Argb>(12, 0xFF000000u);
    int released = 0;
  } memory;
  const auto release = [](void* info) { ++static_cast<Memory*>(info)->released; };
  auto* bits = reinterpret_cast<uchar*>(memory.pixels.data());
  {
    Picture a(bits, 4, 3, 16, Picture::Format::Rgb32, release, &memory);
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(a.constBits(), bits);
    Picture b = a;
    a = Picture();
    EXPECT_EQ(memory.released, 0);
    Picture c = b;
    c.setPixel(0, 0, 0xFFFFFFFFu);  // c copies its pixels away
    EXPECT_NE(c.constBits(), bits);
    EXPECT_EQ(memory.pixels[0], 0xFF000000u);
    b.setPixel(1, 0, 0xFF0000FFu);  // b is the only holder now: written in place
    EXPECT_EQ(memory.pixels[1], 0xFF0000FFu);
    EXPECT_EQ(memory.released, 0);
  }
  EXPECT_EQ(memory.released, 1);
  EXPECT_TRUE(Picture(bits, 4, 3, 12, Picture::Format::Rgb32, release, &memory).isNull());
  EXPECT_EQ(memory.released, 1);
}

// The window's seam: a view shares the pixels, a picture from an image
// has them converted as Qt converts them.
TEST(Picture, ImagesOfTheWindow) {
  const Picture picture = numbered(3, 2, Picture::Format::Argb32);
  EXPECT_EQ(imageView(picture).constBits(), picture.constBits());
  EXPECT_TRUE(imageView(Picture()).isNull());
  EXPECT_TRUE(toPicture(QImage()).isNull());

  QImage premultiplied(5, 3, QImage::Format_ARGB32_Premultiplied);
  QImage rgb888(5, 3, QImage::Format_RGB888);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      premultiplied.setPixel(x, y, qPremultiply(qRgba(40 * x, 70 * y, 200, 60 * x + 10)));
      rgb888.setPixel(x, y, qRgb(50 * x, 90 * y, 17));
    }
  }
  const struct {
    QImage image;
    QImage::Format as;
  } cases[] = {
      {premultiplied, QImage::Format_ARGB32},
      {rgb888, QImage::Format_RGB32},
      {premultiplied.convertToFormat(QImage::Format_ARGB32), QImage::Format_ARGB32},
      {rgb888.convertToFormat(QImage::Format_RGB32), QImage::Format_RGB32},
  };
  for (const auto& c : cases) {
    const Picture converted = toPicture(c.image);
    EXPECT_EQ(converted.hasAlpha(), c.as == QImage::Format_ARGB32) << c.image.format();
    EXPECT_EQ(words(imageView(converted)), words(c.image.convertToFormat(c.as)))
        << c.image.format();
  }
}
