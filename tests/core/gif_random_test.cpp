/*
 * Sends generated pieces through assign() and saveToBytes() and compares what giflib decodes with
 * the frame the image holds. The pieces vary in size, colour count, content, raster kind and
 * reduction method. Table and indices are compared for each piece that can be assigned. Device
 * pieces must also give back their exact colours, and Direct24 pieces under the fixed cube must
 * have the index that colorCubeIndex() gives for each pixel.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "gif/color_reduction.h"
#include "gif/gif_exception.h"
#include "gif/gif_image.h"
#include "gif_test_support.h"

using kt::gif::Rgb;
using kt::gif::TReductionMethod;
using kt::raster::PieceRaster;
using kt::raster::RasterKind;

namespace {

enum class Content { Noise, Photo, Flat };

struct PieceCase {
  int width, height, colors;
  Content content;
  RasterKind kind;
  TReductionMethod method;
};

// Pixels drawn from `colors` random colours: scattered (noise), in a few
// blocks on one background (flat), or a smooth picture with grain (photo,
// which ignores the colour count).
PieceRaster makePiece(const PieceCase& c, std::mt19937& rng) {
  PieceRaster raster(c.width, c.height, c.kind);
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<Rgb> palette;
  for (int i = 0; i < c.colors; ++i)
    palette.push_back({static_cast<uint8_t>(byte(rng)), static_cast<uint8_t>(byte(rng)),
                       static_cast<uint8_t>(byte(rng))});
  // `colors` must be at least 1, for this range and for the remainder taken in the flat case.
  std::uniform_int_distribution<int> pick(0, c.colors - 1);
  std::uniform_int_distribution<int> grain(-6, 6);
  // Blocks are a fifth of each side. The minimum of 1 keeps the divisions below from dividing by
  // zero on sides under 5 pixels.
  const int bw = std::max(1, c.width / 5), bh = std::max(1, c.height / 5);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      Rgb p;
      switch (c.content) {
        case Content::Noise:
          p = palette[static_cast<std::size_t>(pick(rng))];
          break;
        case Content::Flat:
          // In a 100 x 100 piece with 10 colours the blocks are 20 pixels wide and high, so pixel
          // (45, 25) is in column 2, row 1 and takes colour (2 + 7) % 10 = 9.
          p = palette[static_cast<std::size_t>((x / bw + 7 * (y / bh)) % c.colors)];
          break;
        case Content::Photo: {
          // Grain can push a value below 0 or above 255, and a plain cast would wrap it to the
          // other end of the range.
          const auto clamp = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
          p = {clamp(x * 255 / c.width + grain(rng)), clamp(y * 255 / c.height + grain(rng)),
               clamp((x + y) * 128 / (c.width + c.height) + 60 + grain(rng))};
          break;
        }
      }
      raster.setPixel(x, y, p.r, p.g, p.b);
    }
  return raster;
}

std::size_t distinctColors(const PieceRaster& r) {
  std::set<uint32_t> seen;
  for (int y = 0; y < r.height(); ++y)
    for (int x = 0; x < r.width(); ++x) {
      const Rgb c = gif_test::pixelOf(r, x, y);
      seen.insert((uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b);
    }
  return seen.size();
}

}  // namespace

// Random pieces of every kind: giflib must decode each file, find our
// colour table and our indices, and so the colours our mapping chose.
TEST(GifRandomPieces, GiflibReadsWhatWeMapped) {
  // A fixed seed repeats the same pieces on each run with one standard library. All cases share
  // the generator, so adding a case changes the pixels of those after it.
  std::mt19937 rng(20240611);
  std::vector<PieceCase> cases = {
      {1, 1, 1, Content::Noise, RasterKind::Direct24, TReductionMethod::OptimizedWithSystemColors},
      {1000, 700, 300, Content::Photo, RasterKind::Direct24,
       TReductionMethod::OptimizedWithSystemColors},
      {1000, 700, 2, Content::Flat, RasterKind::Device, TReductionMethod::FixedColorCube},
  };
  const Content contents[] = {Content::Noise, Content::Photo, Content::Flat};
  const RasterKind kinds[] = {RasterKind::Direct24, RasterKind::Device};
  const TReductionMethod methods[] = {TReductionMethod::FixedColorCube,
                                      TReductionMethod::OptimizedWithSystemColors};
  std::uniform_int_distribution<int> side(1, 400), colors(1, 300);
  // 3 contents, 2 kinds and 2 methods make 12 combinations, and each comes up once. For example, i
  // = 7 is a photo, Direct24, with system colours.
  for (int i = 0; i < 12; ++i)
    cases.push_back({side(rng), side(rng) * 7 / 4, colors(rng), contents[i % 3], kinds[i / 3 % 2],
                     methods[i / 6]});

  for (const PieceCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.width << "x" << c.height << " colours " << c.colors << " content "
                 << int(c.content) << " device " << (c.kind == RasterKind::Device));
    const PieceRaster raster = makePiece(c, rng);
    kt::gif::TGIFImage gif;
    gif.ReductionMethod = c.method;
    gif.CodingMode = kt::gif::TGIFCoding::RunLengthCodes;
    // A device raster keeps its colours unreduced, so more than 256 of them must make assign()
    // throw, and there is no file to decode.
    if (c.kind == RasterKind::Device && distinctColors(raster) > 256) {
      EXPECT_THROW(gif.assign(raster), kt::gif::GIFException);
      continue;
    }
    gif.assign(raster);
    const auto& frame = gif.frame(0);
    const gif_test::Decoded d = gif_test::decodeWithGiflib(gif.saveToBytes());
    ASSERT_TRUE(d.ok) << d.error;
    ASSERT_EQ(d.width, c.width);
    ASSERT_EQ(d.height, c.height);
    // The decoded table may be longer than ours because the file pads it to a power of two: 216
    // colours come back as 256.
    ASSERT_GE(d.colors.size(), static_cast<std::size_t>(frame.colorMap().count()));
    for (int i = 0; i < frame.colorMap().count(); ++i)
      EXPECT_EQ(d.colors[static_cast<std::size_t>(i)], frame.colorMap()[i]);
    // Comparing inside ASSERT_TRUE keeps a failure from printing the index lists, which can hold
    // 700,000 entries.
    ASSERT_TRUE(d.indices == frame.data());
    // Device colours come back exactly; cube colours are the cube's.
    for (int y = 0; y < c.height && c.kind == RasterKind::Direct24 &&
                    c.method == TReductionMethod::FixedColorCube;
         ++y)
      for (int x = 0; x < c.width; ++x) {
        const Rgb p = gif_test::pixelOf(raster, x, y);
        // The fixed cube maps each pixel by itself, so its index can be worked out again here
        // without regard to its neighbours.
        ASSERT_EQ(d.indices[static_cast<std::size_t>(y * c.width + x)],
                  kt::gif::colorCubeIndex(p.r, p.g, p.b));
      }
    for (int y = 0; y < c.height && c.kind == RasterKind::Device; ++y)
      for (int x = 0; x < c.width; ++x)
        ASSERT_EQ(d.colors[d.indices[static_cast<std::size_t>(y * c.width + x)]],
                  gif_test::pixelOf(raster, x, y));
  }
}
