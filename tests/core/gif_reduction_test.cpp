#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "gif/color_reduction.h"
#include "gif/fast_color_lookup.h"
#include "gif/gif_image.h"
#include "gif/octree_quantizer.h"
#include "gif/system_palette.h"
#include "gif_test_support.h"

using kt::gif::Rgb;
using kt::gif::TGIFImage;
using kt::gif::TReductionMethod;
using kt::raster::PieceRaster;
using kt::raster::RasterKind;

namespace {

PieceRaster rowOf(const std::vector<Rgb>& colors, RasterKind kind = RasterKind::Direct24) {
  PieceRaster r(static_cast<int>(colors.size()), 1, kind);
  for (std::size_t i = 0; i < colors.size(); ++i)
    r.setPixel(static_cast<int>(i), 0, colors[i].r, colors[i].g, colors[i].b);
  return r;
}

// The frame an image makes of the raster under the method.
struct Frame {
  std::vector<Rgb> table;
  std::vector<uint8_t> indices;
};
Frame frameOf(const PieceRaster& raster, TReductionMethod method) {
  TGIFImage gif;
  gif.ReductionMethod = method;
  gif.assign(raster);
  return {gif.frame(0).colorMap().colors(), gif.frame(0).data()};
}

uint32_t packed(const Rgb& c) { return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b; }

}  // namespace

TEST(ColorCube, PixelsMapToTheirCubeEntry) {
  const struct {
    Rgb pixel;
    int index;
  } cases[] = {
      {{255, 128, 0}, 192},   {{47, 48, 0}, 6},      {{0, 0, 0}, 0},
      {{255, 255, 255}, 215}, {{251, 252, 99}, 176}, {{98, 149, 200}, 36 * 1 + 6 * 2 + 3},
  };
  std::vector<Rgb> pixels;
  for (const auto& c : cases) pixels.push_back(c.pixel);
  const Frame f = frameOf(rowOf(pixels), TReductionMethod::FixedColorCube);
  ASSERT_EQ(f.table.size(), 216u);
  EXPECT_EQ(f.table[192], (Rgb{255, 102, 0}));
  EXPECT_EQ(f.table[6], (Rgb{0, 51, 0}));
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(f.indices[i], cases[i].index) << i;
}

TEST(OptimizedReduction, OneColourPiece) {
  // The fitted colour sits at entry 10 unless a lower static colour shares
  // its 15-bit cell; the static colours at 246..255 never win over it.
  const struct {
    Rgb color;
    int index;
  } cases[] = {
      {{200, 50, 100}, 10}, {{255, 255, 255}, 10}, {{255, 251, 240}, 10},
      {{130, 1, 6}, 1},     {{4, 4, 4}, 0},        {{193, 223, 199}, 8},
  };
  const auto& system = kt::gif::defaultPalette();
  for (const auto& c : cases) {
    const Frame f = frameOf(gif_test::solidRaster(3, 2, c.color, RasterKind::Direct24),
                            TReductionMethod::OptimizedWithSystemColors);
    ASSERT_EQ(f.table.size(), 256u);
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(f.table[static_cast<std::size_t>(i)], system[static_cast<std::size_t>(i)]);
      EXPECT_EQ(f.table[static_cast<std::size_t>(246 + i)],
                system[static_cast<std::size_t>(10 + i)]);
    }
    EXPECT_EQ(f.table[10], c.color);
    EXPECT_TRUE(std::all_of(f.table.begin() + 11, f.table.begin() + 246, [](const Rgb& e) {
      return e == Rgb{0, 0, 0};
    }));
    for (uint8_t index : f.indices) EXPECT_EQ(index, c.index) << int(c.color.r);
  }
}

TEST(OptimizedReduction, UpTo236ColoursStayExactExceptSharedCells) {
  // 235 colours in cells of their own, none near a static colour, and one
  // more in the cell of the first: those two end up with one index.
  std::vector<Rgb> colors;
  for (int i = 0; i < 235; ++i)
    colors.push_back(
        {static_cast<uint8_t>(4 + 8 * (i % 15)), static_cast<uint8_t>(100 + 8 * (i / 15)), 60});
  colors.push_back({5, 101, 61});
  const Frame f = frameOf(rowOf(colors), TReductionMethod::OptimizedWithSystemColors);
  for (std::size_t i = 0; i < 235; ++i) EXPECT_EQ(f.table[f.indices[i]], colors[i]) << i;
  EXPECT_EQ(f.indices[235], f.indices[0]);
  // Every fitted entry is one of the colours.
  std::set<uint32_t> fitted;
  for (std::size_t i = 10; i < 246; ++i) fitted.insert(packed(f.table[i]));
  EXPECT_EQ(fitted.size(), 236u);
}

TEST(OctreeQuantizer, ReducesTheNewestNodeOfTheDeepestLevel) {
  // 233 colours, each alone in its level-7 node, then pairs A and B, each
  // pair sharing a level-7 node. The 237th leaf (B's second colour) forces
  // one reduction, which folds B's node, the newest on the level-7 stack.
  kt::gif::TColorQuantizer q(236);
  for (int i = 0; i < 233; ++i)
    q.addColor(static_cast<uint8_t>(2 * (i % 116)), static_cast<uint8_t>(2 * (i / 116)), 0);
  const Rgb a1{0, 100, 200}, a2{1, 100, 200}, b1{1, 151, 201}, b2{0, 150, 200};
  for (const Rgb& c : {a1, a2, b1, b2}) q.addColor(c.r, c.g, c.b);
  EXPECT_EQ(q.leafCount(), 236);
  const std::vector<Rgb> colors = q.colors();
  ASSERT_EQ(colors.size(), 236u);
  const auto has = [&](const Rgb& c) { return std::count(colors.begin(), colors.end(), c); };
  EXPECT_EQ(has(a1), 1);
  EXPECT_EQ(has(a2), 1);
  EXPECT_EQ(has(b1), 0);
  EXPECT_EQ(has(b2), 1);  // the mean of b1 and b2, rounded down
}

TEST(OctreeQuantizer, ManyColoursReduceTo236AtMost) {
  kt::gif::TColorQuantizer q(236);
  for (int i = 0; i < 256; ++i)
    q.addColor(static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 77);
  EXPECT_LE(q.leafCount(), 236);
  EXPECT_EQ(q.colors().size(), static_cast<std::size_t>(q.leafCount()));
  for (int i = 0; i < 100000; ++i)
    q.addColor(static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i * 13),
               static_cast<uint8_t>(i / 3));
  EXPECT_LE(q.leafCount(), 236);
}

TEST(OctreeQuantizer, BrightLeafOfManyMillionPixelsKeepsItsColour) {
  // 8.6 million white pixels: their sum of 255s passes 2^31.
  const std::vector<uint8_t> row(4096 * 3, 255);
  kt::gif::TColorQuantizer q(236);
  for (int y = 0; y < 2100; ++y) q.addRow(row.data(), 4096);
  EXPECT_EQ(q.colors(), (std::vector<Rgb>{{255, 255, 255}}));
}

TEST(FastColorLookup, CellOwnershipAndTies) {
  // A palette colour owns its cell, the lowest index first, even against an
  // exact later entry.
  kt::gif::TFastColorLookup shared({{8, 8, 8}, {9, 9, 9}});
  EXPECT_EQ(shared.lookup(9, 9, 9), 0);
  // Equal distances go to the lower index.
  kt::gif::TFastColorLookup tie({{0, 0, 0}, {20, 20, 20}});
  EXPECT_EQ(tie.lookup(10, 10, 10), 0);
  // An empty cell keeps the answer of the first colour looked up in it.
  const std::vector<Rgb> palette = {{0, 0, 0}, {24, 24, 24}};
  kt::gif::TFastColorLookup first(palette);
  EXPECT_EQ(first.lookup(8, 8, 8), 0);
  EXPECT_EQ(first.lookup(15, 15, 15), 0);
  kt::gif::TFastColorLookup other(palette);
  EXPECT_EQ(other.lookup(15, 15, 15), 1);
  EXPECT_EQ(other.lookup(8, 8, 8), 1);
}

TEST(FastColorLookup, SecondRowIsVisitedRightToLeft) {
  // (8,8,8) is nearest to entry 0 and (15,15,15) to entry 1, and both lie
  // in one empty cell: the one met first in the visiting order decides.
  PieceRaster raster(2, 2, RasterKind::Direct24);
  raster.setPixel(0, 1, 15, 15, 15);
  raster.setPixel(1, 1, 8, 8, 8);
  std::vector<uint8_t> out(4, 9);
  kt::gif::mapNearest(raster, {{0, 0, 0}, {24, 24, 24}}, out.data());
  EXPECT_EQ(out, (std::vector<uint8_t>{0, 0, 0, 0}));

  raster.setPixel(0, 0, 15, 15, 15);
  kt::gif::mapNearest(raster, {{0, 0, 0}, {24, 24, 24}}, out.data());
  EXPECT_EQ(out, (std::vector<uint8_t>{1, 0, 1, 1}));
}

TEST(DeviceRaster, ColoursTakenOverInOrderOfFirstAppearance) {
  PieceRaster raster(16, 32, RasterKind::Device);
  for (int i = 0; i < 256; ++i) {
    const Rgb c{static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3), 7};
    raster.setPixel(i % 16, i / 16, c.r, c.g, c.b);            // first appearance
    raster.setPixel(15 - i % 16, 31 - i / 16, c.r, c.g, c.b);  // again, further on
  }
  // The order of first appearance, row by row.
  const Frame f = frameOf(raster, TReductionMethod::OptimizedWithSystemColors);
  ASSERT_EQ(f.table.size(), 256u);
  std::vector<Rgb> seen;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 16; ++x) {
      const Rgb c = gif_test::pixelOf(raster, x, y);
      if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
      EXPECT_EQ(f.table[f.indices[static_cast<std::size_t>(y * 16 + x)]], c);
    }
  EXPECT_EQ(f.table, seen);
}
