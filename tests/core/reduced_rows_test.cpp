#include "raster/reduced_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using kt::raster::ReducedRows;
using kt::raster::reducedSide;
using kt::raster::RowSink;

// Rows kept in a vector, as a reader's sink keeps them.
class Rows final : public RowSink {
 public:
  explicit Rows(int width) : m_width(width) {}
  uint32_t* rowToFill(int y) override {
    pixels.resize(static_cast<std::size_t>(y + 1) * static_cast<std::size_t>(m_width));
    return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
  }
  void rowsFilled(int rows) override { filled = rows; }
  std::vector<uint32_t> pixels;
  int filled = 0;

 private:
  int m_width;
};

// Hands `picture` on a row at a time, as the readers do.
std::vector<uint32_t> reduced(const std::vector<uint32_t>& picture, int width, int height,
                              int reduction) {
  Rows out(reducedSide(width, reduction));
  ReducedRows rows(width, height, reduction, out);
  for (int y = 0; y < height; ++y) {
    uint32_t* row = rows.rowToFill(y);
    for (int x = 0; x < width; ++x) row[x] = picture[static_cast<std::size_t>(y * width + x)];
    rows.rowsFilled(y + 1);
  }
  EXPECT_EQ(out.filled, reducedSide(height, reduction));
  return out.pixels;
}

// The mean of the block's pixels that are there, the colours weighted by
// alpha, each rounded to the nearest.
uint32_t blockMean(const std::vector<uint32_t>& picture, int width, int height, int left, int top,
                   int side) {
  uint64_t alpha = 0, count = 0;
  uint64_t weighted[3] = {};
  for (int y = top; y < std::min(top + side, height); ++y) {
    for (int x = left; x < std::min(left + side, width); ++x) {
      const uint32_t p = picture[static_cast<std::size_t>(y * width + x)];
      const uint32_t a = p >> 24;
      alpha += a;
      ++count;
      for (int c = 0; c < 3; ++c) weighted[c] += a * (p >> (16 - 8 * c) & 0xFF);
    }
  }
  uint32_t mean = static_cast<uint32_t>((2 * alpha + count) / (2 * count)) << 24;
  for (int c = 0; c < 3; ++c) {
    const uint64_t v = alpha == 0 ? 0 : (2 * weighted[c] + alpha) / (2 * alpha);
    mean |= static_cast<uint32_t>(v) << (16 - 8 * c);
  }
  return mean;
}

// Every block's mean, the blocks at the right and bottom edges narrower
// where the sides are no multiple of the reduction; opaque pictures and
// pictures with alpha (some 0) alike.
TEST(ReducedRows, EachBlockItsMean) {
  struct Case {
    int width, height, reduction;
  };
  for (const Case& c : {Case{7, 5, 2}, Case{13, 11, 4}, Case{17, 9, 8}, Case{16, 8, 8},
                        Case{3, 20, 4}, Case{1, 1, 2}}) {
    for (const bool alpha : {false, true}) {
      std::vector<uint32_t> picture;
      for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
          const uint32_t a = !alpha ? 255 : (x + 3 * y) % 5 == 0 ? 0 : (x * 53 + y * 29) % 256;
          picture.push_back(a << 24 | ((x * 37 + y * 11) % 256) << 16 |
                            ((x * 7 + y * 71) % 256) << 8 | ((x * y * 13) % 256));
        }
      }
      const auto got = reduced(picture, c.width, c.height, c.reduction);
      const int across = reducedSide(c.width, c.reduction);
      ASSERT_EQ(got.size(), static_cast<std::size_t>(across * reducedSide(c.height, c.reduction)));
      for (std::size_t i = 0; i < got.size(); ++i) {
        const int left = static_cast<int>(i) % across * c.reduction;
        const int top = static_cast<int>(i) / across * c.reduction;
        EXPECT_EQ(got[i], blockMean(picture, c.width, c.height, left, top, c.reduction))
            << c.width << " x " << c.height << " / " << c.reduction << (alpha ? " alpha" : "")
            << " at " << left << ", " << top;
      }
    }
  }
}

// A transparent pixel gives its block no colour: the block of a clear red
// and an opaque blue pixel is blue at half alpha, not purple; a block
// all transparent is clear black.
TEST(ReducedRows, TransparentPixelsGiveNoColour) {
  const std::vector<uint32_t> picture = {0x00FF0000, 0xFF0000FF, 0x00FFFFFF, 0x00123456,
                                         0x00FF0000, 0xFF0000FF, 0x00FFFFFF, 0x00123456};
  EXPECT_EQ(reduced(picture, 4, 2, 2), (std::vector<uint32_t>{0x800000FF, 0x00000000}));
}

// A sink that stops the reading stops it at the next row.
TEST(ReducedRows, StopsWithItsSink) {
  class Stopping final : public RowSink {
   public:
    uint32_t* rowToFill(int) override { return nullptr; }
    void rowsFilled(int) override {}
  } stopping;
  ReducedRows rows(4, 6, 2, stopping);
  ASSERT_NE(rows.rowToFill(0), nullptr);
  rows.rowsFilled(1);
  ASSERT_NE(rows.rowToFill(1), nullptr);
  rows.rowsFilled(2);
  EXPECT_EQ(rows.rowToFill(2), nullptr);
}

}  // namespace
