#include "picture/bmp_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/error.h"
#include "raster/picture.h"
#include "tests/core/picture_fixture.h"

using kt::raster::Picture;

namespace {

using Bytes = std::vector<uint8_t>;
using kt::test::fPicture;
using kt::test::kBlue;
using kt::test::kRed;
using kt::test::pictureDifference;

void put16(Bytes& b, uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void put32(Bytes& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// A bitmap file laid out field by field. pixelOffset 0 puts the pixels
// straight after the colour table.
struct Bmp {
  uint32_t headerSize = 40;
  int32_t width = 1;
  int32_t height = 1;
  uint16_t bits = 24;
  uint32_t compression = 0;
  uint32_t colorsUsed = 0;
  std::vector<QRgb> palette;
  std::array<uint32_t, 3> masks{};  // written when compression is 3
  Bytes pixels;
  uint32_t pixelOffset = 0;

  Bytes bytes() const {
    Bytes h;
    put32(h, headerSize);
    if (headerSize == 12) {
      put16(h, static_cast<uint32_t>(width));
      put16(h, static_cast<uint32_t>(height));
      put16(h, 1);
      put16(h, bits);
    } else {
      put32(h, static_cast<uint32_t>(width));
      put32(h, static_cast<uint32_t>(height));
      put16(h, 1);
      put16(h, bits);
      put32(h, compression);
      put32(h, static_cast<uint32_t>(pixels.size()));
      put32(h, 2835);
      put32(h, 2835);
      put32(h, colorsUsed);
      put32(h, 0);
      if (headerSize > 40 || compression == 3)
        for (uint32_t m : masks) put32(h, m);
      while (h.size() < headerSize) h.push_back(0);
    }
    for (QRgb c : palette) {
      h.push_back(qBlue(c));
      h.push_back(qGreen(c));
      h.push_back(qRed(c));
      if (headerSize != 12) h.push_back(0);
    }
    Bytes file = {'B', 'M'};
    const uint32_t offset = pixelOffset != 0 ? pixelOffset : static_cast<uint32_t>(14 + h.size());
    put32(file, static_cast<uint32_t>(14 + h.size() + pixels.size()));
    put32(file, 0);
    put32(file, offset);
    file.insert(file.end(), h.begin(), h.end());
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
  }
};

Picture decode(const Bytes& b) {
  return kt::picture::decodeBmp(b.data(), static_cast<qsizetype>(b.size()));
}

std::string decodeError(const Bytes& b) {
  try {
    decode(b);
  } catch (const kt::Error& e) {
    return e.what();
  }
  return "(decoded)";
}

// The "F" as rows of one pixel form: `pixel` writes one pixel's bytes;
// rows padded to 4 bytes, bottom row first unless top-down.
Bytes fRows(int bytesPerPixel, bool topDown, const std::function<void(Bytes&, QRgb)>& pixel) {
  const QImage f = fPicture();
  Bytes out;
  for (int i = 0; i < f.height(); ++i) {
    const int y = topDown ? i : f.height() - 1 - i;
    const size_t start = out.size();
    for (int x = 0; x < f.width(); ++x) pixel(out, f.pixel(x, y));
    while ((out.size() - start) % 4 != 0 || out.size() - start < size_t(f.width() * bytesPerPixel))
      out.push_back(0);
  }
  return out;
}

Bmp fBmp(uint16_t bits, bool topDown, const std::function<void(Bytes&, QRgb)>& pixel) {
  Bmp b;
  b.width = 13;
  b.height = topDown ? -9 : 9;
  b.bits = bits;
  b.pixels = fRows(bits / 8, topDown, pixel);
  return b;
}

const auto kBgr = [](Bytes& b, QRgb c) {
  b.push_back(qBlue(c));
  b.push_back(qGreen(c));
  b.push_back(qRed(c));
};

TEST(BmpReader, TopDownRows) {
  EXPECT_EQ(pictureDifference(decode(fBmp(24, true, kBgr).bytes()), fPicture()), "");
  Bmp b32 = fBmp(32, true, [](Bytes& b, QRgb c) {
    kBgr(b, c);
    b.push_back(0x00);  // the fourth byte is not alpha: the picture stays opaque
  });
  EXPECT_EQ(pictureDifference(decode(b32.bytes()), fPicture()), "");
}

// Bit fields with a 40-byte header (masks after it), inside 52-, 56- and
// 108-byte headers, narrow and wide channels.
TEST(BmpReader, BitFieldsInEveryHeader) {
  // 10 bits per channel, red on top: 0b11'1111'1111 scales to 255.
  const auto tenBits = [](Bytes& b, QRgb c) {
    put32(b, (qRed(c) ? 0x3FFu << 20 : 0) | (qBlue(c) ? 0x3FFu : 0));
  };
  // 4-bit channels blue, green, red from the top: 0xF scales to 255.
  const auto fourBits = [](Bytes& b, QRgb c) {
    put16(b, (qBlue(c) ? 0xF000u : 0) | (qRed(c) ? 0x00F0u : 0));
  };
  for (uint32_t header : {40u, 52u, 56u, 108u}) {
    Bmp wide = fBmp(32, false, tenBits);
    wide.headerSize = header;
    wide.compression = 3;
    wide.masks = {0x3FF00000, 0x000FFC00, 0x000003FF};
    EXPECT_EQ(pictureDifference(decode(wide.bytes()), fPicture()), "") << header;

    Bmp narrow = fBmp(16, true, fourBits);
    narrow.headerSize = header;
    narrow.compression = 3;
    narrow.masks = {0x00F0, 0x0F00, 0xF000};
    EXPECT_EQ(pictureDifference(decode(narrow.bytes()), fPicture()), "") << header;
  }
  // Channel scaling: 5 bits 10000b -> 10000100b, 6 bits 100000b -> 10000010b.
  Bmp one;
  one.bits = 16;
  one.compression = 3;
  one.masks = {0xF800, 0x07E0, 0x001F};
  one.pixels = {0x10, 0x84, 0, 0};  // red 10000, green 100000, blue 10000
  EXPECT_EQ(decode(one.bytes()).pixel(0, 0), qRgb(0x84, 0x82, 0x84));
}

// A colour table shorter than the depth allows, in both header kinds.
TEST(BmpReader, ShortColourTables) {
  Bmp info;
  info.width = 3;
  info.bits = 8;
  info.colorsUsed = 2;
  info.palette = {kBlue, kRed};
  info.pixels = {1, 0, 1, 0};
  const Picture a = decode(info.bytes());
  EXPECT_EQ(a.pixel(0, 0), kRed);
  EXPECT_EQ(a.pixel(1, 0), kBlue);

  Bmp core;
  core.headerSize = 12;
  core.width = 2;
  core.bits = 4;
  core.palette = {kBlue, kRed, qRgb(0, 255, 0)};  // 3 of 16 entries; the offset tells
  core.pixels = {0x21, 0, 0, 0};
  const Picture b = decode(core.bytes());
  EXPECT_EQ(b.pixel(0, 0), qRgb(0, 255, 0));
  EXPECT_EQ(b.pixel(1, 0), kRed);
}

// Run-length codes: runs, literal runs with padding, end of line, a jump,
// and the pixels the codes skip (colour 0). Rows are stored bottom-up.
// Pixels coded into a row's 4-byte padding (as f-rle8.bmp has) are dropped.
TEST(BmpReader, RunLengthCodes) {
  const QRgb green = qRgb(0, 255, 0);
  Bmp rle8;
  rle8.width = 6;
  rle8.height = 3;
  rle8.bits = 8;
  rle8.compression = 1;
  rle8.colorsUsed = 3;
  rle8.palette = {kBlue, kRed, green};
  rle8.pixels = {
      3, 1,              // bottom row: 3 red
      0, 3, 2, 1, 2, 0,  // then literal green, red, green (padded)
      0, 0,              // end of line
      0, 2, 4, 1,        // jump 4 right, 1 up: to the top row, x 4
      2, 2,              // 2 green at its end
      0, 1,              // end of bitmap
  };
  const Picture a = decode(rle8.bytes());
  const char* want8[] = {"bbbbgg", "bbbbbb", "rrrgrg"};  // top row first
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) {
      const char c = want8[y][x];
      EXPECT_EQ(a.pixel(x, y), c == 'r' ? kRed : c == 'g' ? green : kBlue) << x << "," << y;
    }

  Bmp rle4 = rle8;
  rle4.width = 7;
  rle4.height = 2;
  rle4.bits = 4;
  rle4.compression = 2;
  rle4.pixels = {
      5, 0x12,                    // bottom row: r g r g r
      3, 0x22,                    // g g g, the last one in the row's padding
      0, 0,    0, 3, 0x21, 0x20,  // top row: literal g r g (2 bytes, no padding)
      4, 0x01,                    // b r b r
      0, 1,
  };
  const Picture b = decode(rle4.bytes());
  const char* want4[] = {"grgbrbr", "rgrgrgg"};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 7; ++x) {
      const char c = want4[y][x];
      EXPECT_EQ(b.pixel(x, y), c == 'r' ? kRed : c == 'g' ? green : kBlue) << x << "," << y;
    }
}

// No 16-bit field limits the size: a row of 30000 pixels and a column of
// 30000 load.
TEST(BmpReader, LongRowsAndColumns) {
  Bmp wide;
  wide.width = 30000;
  wide.pixels.assign(90000, 0);
  wide.pixels[3 * 29999 + 2] = 255;  // the last pixel red
  const Picture a = decode(wide.bytes());
  EXPECT_EQ(a.width(), 30000);
  EXPECT_EQ(a.pixel(29999, 0), kRed);

  Bmp tall;
  tall.height = -30000;
  tall.pixels.assign(4 * 30000, 0);
  tall.pixels[4 * 29999] = 255;  // the last (bottom) pixel blue
  const Picture b = decode(tall.bytes());
  EXPECT_EQ(b.height(), 30000);
  EXPECT_EQ(b.pixel(0, 29999), kBlue);
}

// Pictures of 32 MiB and more get memory of their own (huge pages on
// Linux); they must behave as any other picture, copies included.
TEST(BmpReader, LargePictureBehavesAsAnyOther) {
  Bmp big;
  big.width = 4096;
  big.height = 2048;
  big.bits = 8;
  big.compression = 1;
  big.colorsUsed = 2;
  big.palette = {kBlue, kRed};
  big.pixels = {2, 1, 0, 1};  // two red pixels at the start of the bottom row
  Picture image = decode(big.bytes());
  ASSERT_EQ(image.format(), Picture::Format::Rgb32);
  EXPECT_EQ(image.pixel(1, 2047), kRed);
  EXPECT_EQ(image.pixel(2, 2047), kBlue);
  EXPECT_EQ(image.pixel(4095, 0), kBlue);
  Picture copy = image;
  copy.setPixel(0, 0, kRed);
  EXPECT_EQ(image.pixel(0, 0), kBlue);
  image.setPixel(4095, 2047, kRed);
  EXPECT_EQ(image.pixel(4095, 2047), kRed);
}

TEST(BmpReader, PictureBeyondTheSizeLimitIsRefused) {
  Bmp huge;
  huge.width = 70000;
  huge.height = 70000;
  huge.bits = 8;
  huge.compression = 1;
  huge.colorsUsed = 1;
  huge.palette = {kBlue};
  huge.pixels = {0, 1};
  EXPECT_EQ(decodeError(huge.bytes()), "A picture of 70000 x 70000 pixels is too large");
}

// Every one of these must fail with the bitmap message, and without
// reading outside the buffer (the sanitizer build checks).
TEST(BmpReader, InvalidFilesAreRefused) {
  const Bmp f = fBmp(24, false, kBgr);
  Bmp pal8;
  pal8.width = 4;
  pal8.bits = 8;
  pal8.palette = {kBlue, kRed};
  pal8.colorsUsed = 2;
  pal8.pixels = {0, 1, 0, 1};
  Bmp rle = pal8;
  rle.compression = 1;
  rle.colorsUsed = 0;
  rle.palette.resize(256);
  rle.pixels = {4, 1, 0, 1};  // 4 pixels of colour 1, end of bitmap
  // A row of 4 pixels has no padding at 8 bits; at 4 bits it is padded to 8.
  Bmp rle4 = rle;
  rle4.bits = 4;
  rle4.compression = 2;
  rle4.palette.resize(16);

  for (const Bmp* base : std::initializer_list<const Bmp*>{&f, &pal8, &rle, &rle4})
    ASSERT_EQ(decodeError(base->bytes()), "(decoded)");

  using Change = std::function<void(Bmp&)>;
  struct Case {
    const char* what;
    const Bmp& base;
    Change change;
    std::function<void(Bytes&)> patch = nullptr;
  };
  const std::vector<Case> cases = {
      {"empty file", f, nullptr, [](Bytes& b) { b.clear(); }},
      {"signature only", f, nullptr, [](Bytes& b) { b.resize(2); }},
      {"file header only", f, nullptr, [](Bytes& b) { b.resize(14); }},
      {"info header cut", f, nullptr, [](Bytes& b) { b.resize(30); }},
      {"wrong signature", f, nullptr, [](Bytes& b) { b[1] = 'A'; }},
      {"header size 0", f, [](Bmp& b) { b.headerSize = 0; }},
      {"header size 64", f, [](Bmp& b) { b.headerSize = 64; }},
      {"header size huge", f, nullptr, [](Bytes& b) { b[17] = 0x7F; }},
      {"width 0", f, [](Bmp& b) { b.width = 0; }},
      {"negative width", f, [](Bmp& b) { b.width = -13; }},
      {"height 0", f, [](Bmp& b) { b.height = 0; }},
      {"height INT_MIN", f, [](Bmp& b) { b.height = INT_MIN; }},
      {"huge width, small data", f, [](Bmp& b) { b.width = INT_MAX; }},
      {"huge height, small data", f, [](Bmp& b) { b.height = -INT_MAX; }},
      {"core header width 0", f,
       [](Bmp& b) {
         b.headerSize = 12;
         b.width = 0;
       }},
      {"core header 16 bits", f,
       [](Bmp& b) {
         b.headerSize = 12;
         b.bits = 16;
       }},
      {"2 bits", pal8, [](Bmp& b) { b.bits = 2; }},
      {"0 bits", f, [](Bmp& b) { b.bits = 0; }},
      {"48 bits", f, [](Bmp& b) { b.bits = 48; }},
      {"JPEG compression", f, [](Bmp& b) { b.compression = 4; }},
      {"RLE8 at 24 bits", f, [](Bmp& b) { b.compression = 1; }},
      {"bit fields at 24 bits", f, [](Bmp& b) { b.compression = 3; }},
      {"pixels cut short", f, nullptr, [](Bytes& b) { b.resize(b.size() - 4); }},
      {"offset past the end", f, [](Bmp& b) { b.pixelOffset = 100000; }},
      {"offset 0xFFFFFFFF", f, [](Bmp& b) { b.pixelOffset = 0xFFFFFFFF; }},
      {"offset inside the header", f, [](Bmp& b) { b.pixelOffset = 20; }},
      {"offset inside the table", pal8, [](Bmp& b) { b.pixelOffset = 14 + 40 + 4; }},
      {"more colours than the depth", pal8, [](Bmp& b) { b.colorsUsed = 257; }},
      {"colour count 0xFFFFFFFF", pal8, [](Bmp& b) { b.colorsUsed = 0xFFFFFFFF; }},
      {"table past the end", pal8,
       [](Bmp& b) {
         b.colorsUsed = 200;
         b.pixels.clear();
       }},
      {"index beyond the table", pal8, [](Bmp& b) { b.pixels[3] = 2; }},
      {"1-bit index beyond the table", pal8,
       [](Bmp& b) {
         b.bits = 1;
         b.colorsUsed = 1;
         b.palette.resize(1);
         b.pixels = {0x10, 0, 0, 0};
       }},
      {"mask with a gap", f,
       [](Bmp& b) {
         b.bits = 32;
         b.compression = 3;
         b.masks = {0xF0F00000, 0xFF00, 0xFF};
       }},
      {"overlapping masks", f,
       [](Bmp& b) {
         b.bits = 32;
         b.compression = 3;
         b.masks = {0xFF0000, 0xFFFF00, 0xFF};
       }},
      {"16-bit mask beyond 16 bits", f,
       [](Bmp& b) {
         b.bits = 16;
         b.compression = 3;
         b.masks = {0x1F0000, 0x7E0, 0x1F};
       }},
      {"masks missing after the header", f, nullptr,
       [](Bytes& b) {
         b[30] = 3;
         b[28] = 32;
         b.resize(54 + 6);
       }},
      {"top-down RLE", rle, [](Bmp& b) { b.height = -1; }},
      {"RLE4 at 8 bits", rle, [](Bmp& b) { b.compression = 2; }},
      {"run past the row", rle,
       [](Bmp& b) {
         b.pixels = {5, 1, 0, 1};
       }},
      {"runs past the row", rle, [](Bmp& b) { b.pixels = {3, 1, 2, 1, 0, 1}; }},
      {"literal past the row", rle, [](Bmp& b) { b.pixels = {0, 5, 1, 1, 1, 1, 1, 0, 0, 1}; }},
      {"literal past the data", rle,
       [](Bmp& b) {
         b.pixels = {0, 4, 1, 1};
       }},
      {"run above the picture", rle, [](Bmp& b) { b.pixels = {0, 0, 1, 1, 0, 1}; }},
      {"line ends past the picture", rle, [](Bmp& b) { b.pixels = {0, 0, 0, 0, 0, 1}; }},
      {"jump past the row", rle, [](Bmp& b) { b.pixels = {0, 2, 5, 0, 0, 1}; }},
      {"jump above the picture", rle, [](Bmp& b) { b.pixels = {0, 2, 0, 1, 0, 1}; }},
      {"jump cut short", rle,
       [](Bmp& b) {
         b.pixels = {0, 2, 1};
       }},
      {"codes end before the picture", rle,
       [](Bmp& b) {
         b.height = 2;
         b.pixels = {4, 1, 0, 0};
       }},
      {"no codes at all", rle, [](Bmp& b) { b.pixels.clear(); }},
      {"RLE index beyond the table", rle,
       [](Bmp& b) {
         b.colorsUsed = 2;
         b.palette.resize(2);
         b.pixels = {4, 2, 0, 1};
       }},
      {"RLE4 run past the padded row", rle4,
       [](Bmp& b) {
         b.pixels = {9, 0x11, 0, 1};
       }},
      {"RLE4 literal past the padded row", rle4,
       [](Bmp& b) { b.pixels = {0, 9, 0x11, 0x11, 0x11, 0x11, 0x10, 0, 0, 1}; }},
      {"RLE4 literal past the data", rle4,
       [](Bmp& b) {
         b.pixels = {0, 4, 0x11};
       }},
  };
  for (const Case& c : cases) {
    Bmp bmp = c.base;
    if (c.change) c.change(bmp);
    Bytes bytes = bmp.bytes();
    if (c.patch) c.patch(bytes);
    EXPECT_EQ(decodeError(bytes), "Bitmap image is not valid") << c.what;
  }
}

}  // namespace
