#include <gtest/gtest.h>

#include <numeric>

#include "gif/gif_encoder.h"
#include "gif/gif_exception.h"
#include "gif/gif_output.h"
#include "gif/rle_encoder.h"
#include "gif_test_support.h"

using gif_test::Bytes;
using gif_test::Code;
using gif_test::codes;

namespace {

Bytes imageData(const Bytes& pixels, int colorBits, int colorCount) {
  Bytes out;
  kt::gif::MemoryOutput sink(out);
  kt::gif::writeImageData(sink, colorBits, colorCount, static_cast<int>(pixels.size()), 1,
                          pixels.data(), kt::gif::TGIFCoding::RunLengthCodes);
  return out;
}

Bytes repeat(uint8_t value, std::size_t n) { return Bytes(n, value); }

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<Code> concat(std::initializer_list<std::vector<Code>> parts) {
  std::vector<Code> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<Code> range(uint32_t first, uint32_t last, int width = 9) {
  std::vector<Code> out;
  for (uint32_t c = first; c <= last; ++c) out.push_back({c, width});
  return out;
}

std::vector<Code> alternating(std::size_t n, std::size_t from, int width = 9) {
  std::vector<Code> out;
  for (std::size_t i = from; i < from + n; ++i) {
    out.push_back({static_cast<uint32_t>(i % 2), width});
  }
  return out;
}

Bytes alternatingPixels(std::size_t n) {
  Bytes out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(i % 2);
  return out;
}

// Pixels in one run of a fresh series up to the run code limit for the
// first free code: 1 + 2 + ... + (4095 - firstFree).
std::size_t fullSeries(uint32_t firstFree) {
  const std::size_t limit = 4095 - firstFree;
  return limit * (limit + 1) / 2;
}

struct CodeCase {
  const char* name;
  Bytes pixels;
  int colorBits;
  int colorCount;
  std::vector<Code> expected;
};

}  // namespace

TEST(RunLengthEncoder, CodeListsOfKnownInputs) {
  const std::vector<CodeCase> cases = {
      {"ten of one value", repeat(5, 10), 8, 256, codes({256, 5, 258, 259, 260, 257})},
      {"sixteen of one value", repeat(7, 16), 8, 256, codes({256, 7, 258, 259, 260, 261, 7, 257})},
      {"three singles", {1, 2, 3}, 8, 256, codes({256, 1, 2, 3, 257})},
      {"run table reused", join({repeat(4, 10), {3}, repeat(4, 10)}), 8, 256,
       codes({256, 4, 258, 259, 260, 3, 260, 260, 258, 257})},
      {"clear before a long run", join({{1, 2, 3, 4, 5}, repeat(9, 1000)}), 8, 256,
       concat({codes({256, 1, 2, 3, 4, 5, 256, 9}), range(258, 300), codes({266, 257})})},
      {"300 alternating", alternatingPixels(300), 8, 256,
       concat(
           {codes({256}), alternating(254, 0), codes({256}), alternating(46, 254), codes({257})})},
      {"two colours, one run", repeat(0, 4), 1, 2, concat({codes({4, 0, 6, 0}, 3), codes({5}, 4)})},
      {"two colours, mixed",
       {0, 1, 1, 0},
       1,
       2,
       concat({codes({4, 0, 1, 1}, 3), codes({0, 5}, 4)})},
      {"100000 of one value", repeat(3, 100000), 8, 256,
       concat({codes({256, 3}), range(258, 511), range(512, 702, 10), codes({575, 256}, 10),
               codes({257})})},

      // Plain pixels: a clear after C - 2 codes, before the width grows;
      // for code sizes of 3 or less after 9 codes, one bit wider.
      {"two colours, alternating", alternatingPixels(12), 1, 2,
       concat({codes({4}, 3), alternating(3, 0, 3), alternating(6, 3, 4), codes({4}, 4),
               alternating(3, 9, 3), codes({5}, 4)})},
      {"eight colours, alternating", alternatingPixels(12), 3, 8,
       concat({codes({8}, 4), alternating(7, 0, 4), alternating(2, 7, 5), codes({8}, 5),
               alternating(3, 9, 4), codes({9}, 4)})},
      {"sixteen colours, alternating", alternatingPixels(16), 4, 16,
       concat({codes({16}, 5), alternating(14, 0, 5), codes({16}, 5), alternating(2, 14, 5),
               codes({17}, 5)})},
      // With two colours the run table outlives its run: the second run of
      // 0 reuses code 7 (three pixels).
      {"two colours, run table kept", join({repeat(0, 6), {1}, repeat(0, 6)}), 1, 2,
       concat({codes({4, 0, 6, 7}, 3), codes({1, 7, 7, 5}, 4)})},

      // A run of another pixel than the table's: repeated up to 4 pixels (a
      // clear and a fresh series take as many codes, 4), after a clear from
      // 5 on (4 codes against 5).
      {"run of 4 repeated", {1, 2, 2, 2, 2}, 8, 256, codes({256, 1, 2, 2, 2, 2, 257})},
      {"run of 5 after a clear",
       {1, 2, 2, 2, 2, 2},
       8,
       256,
       codes({256, 1, 256, 2, 258, 258, 257})},
      {"run of another pixel than the table's", join({repeat(4, 10), repeat(3, 3)}), 8, 256,
       codes({256, 4, 258, 259, 260, 3, 3, 3, 257})},

      // A run of the table's pixel: run codes while they take no more codes
      // than a clear and a fresh series (12 pixels: 6 codes either way; 14
      // pixels: 7 against 6); a last pixel alone goes plain.
      {"table holds runs of 2, 12 pixels", join({repeat(4, 3), {3}, repeat(4, 12)}), 8, 256,
       codes({256, 4, 258, 3, 258, 258, 258, 258, 258, 258, 257})},
      {"table holds runs of 2, 14 pixels", join({repeat(4, 3), {3}, repeat(4, 14)}), 8, 256,
       codes({256, 4, 258, 3, 256, 4, 258, 259, 260, 260, 257})},
      {"one pixel left over", join({repeat(4, 10), {3}, repeat(4, 9)}), 8, 256,
       codes({256, 4, 258, 259, 260, 3, 260, 260, 4, 257})},

      // A series stops at the run code limit, 4095 - F codes after the
      // clear, with code 4093 at 12 bits; a clear starts the next series.
      // One pixel past it makes no run code, so the later run of 1 goes
      // plain; three pixels past it make code F for the later run.
      {"run code limit, 256 colours", join({repeat(1, fullSeries(258) + 1), {0, 1, 1}}), 8, 256,
       concat({codes({256, 1}), range(258, 511), range(512, 1023, 10), range(1024, 2047, 11),
               range(2048, 4093, 12), codes({256}, 12), codes({1, 0, 1, 1, 257})})},
      {"run code limit, two colours", join({repeat(1, fullSeries(6) + 3), {0, 1, 1}}), 1, 2,
       concat({codes({4, 1}, 3), range(6, 7, 3), range(8, 15, 4), range(16, 31, 5),
               range(32, 63, 6), range(64, 127, 7), range(128, 255, 8), range(256, 511, 9),
               range(512, 1023, 10), range(1024, 2047, 11), range(2048, 4093, 12), codes({4}, 12),
               codes({1, 6, 0}, 3), codes({6, 5}, 4)})},
  };
  for (const CodeCase& c : cases) {
    const Bytes data = imageData(c.pixels, c.colorBits, c.colorCount);
    const std::vector<Code> got = gif_test::readCodes(data);
    EXPECT_EQ(got, c.expected) << c.name << "\n got: " << gif_test::toString(got)
                               << "\nwant: " << gif_test::toString(c.expected);
  }
}

TEST(RunLengthEncoder, TwoColourImageDataBytes) {
  EXPECT_EQ(imageData(repeat(0, 4), 1, 2), (Bytes{0x02, 0x02, 0x84, 0x51, 0x00}));
  EXPECT_EQ(imageData({0, 1, 1, 0}, 1, 2), (Bytes{0x02, 0x03, 0x44, 0x02, 0x05, 0x00}));
}

TEST(RunLengthEncoder, TriangleCost) {
  const int64_t k = 3837;
  const int64_t full = k * (k + 1) / 2;
  const struct {
    int64_t n, cost;
  } cases[] = {{0, 0},
               {1, 1},
               {2, 2},
               {3, 2},
               {4, 3},
               {10, 4},
               {11, 5},
               {1000, 45},
               {2047, 64},
               {2048, 64},
               {2081, 65},
               {full, k},
               {full + 1, k + 1},
               {full + 5000, k + 100},
               {2 * full + 3, 2 * k + 2}};
  for (const auto& c : cases) EXPECT_EQ(kt::gif::TRLEEncoder::triangleCost(c.n, k), c.cost) << c.n;
}

TEST(RunLengthEncoder, PixelOutsideTheTableFails) {
  try {
    imageData({0, 1, 2, 3}, 2, 3);
    FAIL() << "no exception";
  } catch (const kt::gif::GIFException& e) {
    EXPECT_STREQ(e.what(), "Color not in color table");
  }
}

TEST(RunLengthEncoder, NoPixelsGiveOnlyTheEndCode) {
  Bytes out;
  kt::gif::MemoryOutput sink(out);
  kt::gif::writeImageData(sink, 8, 256, 0, 0, nullptr, kt::gif::TGIFCoding::RunLengthCodes);
  EXPECT_EQ(gif_test::readCodes(out), codes({257}));
}

TEST(RunLengthEncoder, OnlyRunLengthCodingIsAvailable) {
  Bytes out;
  kt::gif::MemoryOutput sink(out);
  const uint8_t pixel = 0;
  EXPECT_THROW(kt::gif::writeImageData(sink, 8, 256, 1, 1, &pixel, kt::gif::TGIFCoding::LzwCodes),
               kt::gif::GIFException);
}

// Long runs reach the paths that short lists do not: codes up to 12 bits,
// the run code limit inside one run, and long runs sent with an earlier
// run table. giflib must read back every pixel.
TEST(RunLengthEncoder, LongRunsDecodeWithGiflib) {
  const Bytes pixels = join({repeat(1, 8'400'000),
                             {0},
                             repeat(1, 200),
                             {0},
                             repeat(1, 1'000'000),
                             repeat(0, 30'000),
                             {1},
                             repeat(0, 60'000),
                             {1, 1, 0}});
  const int width = 4000;
  Bytes frame = pixels;
  frame.resize((frame.size() + width - 1) / width * width, 1);
  const int height = static_cast<int>(frame.size() / width);
  for (int bits : {1, 3, 8}) {
    const Bytes data = imageData(frame, bits, 1 << bits);
    const auto decoded =
        gif_test::decodeWithGiflib(gif_test::wrapImageData(width, height, bits, data));
    ASSERT_TRUE(decoded.ok) << decoded.error << " at " << bits << " bits";
    EXPECT_TRUE(decoded.indices == frame) << bits << " bits";
  }
}

TEST(GifSubBlocks, FullBlocksGoOutAtOnceAndNoEmptyBlockFollows) {
  const struct {
    std::size_t bytes;
    std::vector<int> blocks;
  } cases[] = {{0, {}},         {1, {1}},          {254, {254}},        {255, {255}},
               {256, {255, 1}}, {510, {255, 255}}, {511, {255, 255, 1}}};
  for (const auto& c : cases) {
    Bytes out;
    kt::gif::MemoryOutput sink(out);
    kt::gif::TGIFWriter writer(sink);
    for (std::size_t i = 0; i < c.bytes; ++i) writer.writeByte(static_cast<uint8_t>(i));
    writer.finish();
    std::vector<int> blocks;
    std::size_t pos = 0, data = 0;
    while (pos < out.size()) {
      const int n = out[pos];
      blocks.push_back(n);
      for (int i = 0; i < n; ++i, ++data) ASSERT_EQ(out[pos + 1 + i], static_cast<uint8_t>(data));
      pos += 1 + static_cast<std::size_t>(n);
    }
    EXPECT_EQ(pos, out.size());
    EXPECT_EQ(blocks, c.blocks) << c.bytes << " bytes";
  }
}
