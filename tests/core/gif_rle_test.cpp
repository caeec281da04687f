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

std::vector<Code> alternating(std::size_t n, std::size_t from) {
  std::vector<Code> out;
  for (std::size_t i = from; i < from + n; ++i) out.push_back({static_cast<uint32_t>(i % 2), 9});
  return out;
}

Bytes alternatingPixels(std::size_t n) {
  Bytes out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(i % 2);
  return out;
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
