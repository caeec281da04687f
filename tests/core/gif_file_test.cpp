/*
 * Compares whole GIF files byte for byte with expected ones and has giflib decode them as an
 * independent check. A piece goes from a PieceRaster through assign(), which makes the frame with
 * its colour table and indices, to saveToBytes(), saveToFile() or saveToStream(). CodingMode has
 * to be set to RunLengthCodes before a save, because a new image starts with LzwCodes and saving
 * with that throws. Further tests cover table padding, failure messages, the defaults of a new
 * image and the warning handler.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "gif/gif_exception.h"
#include "gif/gif_image.h"
#include "gif/spacer_image.h"
#include "gif_test_support.h"

using gif_test::Bytes;
using kt::gif::Rgb;
using kt::gif::TGIFImage;
using kt::gif::TReductionMethod;
using kt::raster::PieceRaster;
using kt::raster::RasterKind;

namespace {

Bytes savePiece(const PieceRaster& raster, TReductionMethod method) {
  TGIFImage gif(method);
  gif.CodingMode = kt::gif::TGIFCoding::RunLengthCodes;
  gif.assign(raster);
  return gif.saveToBytes();
}

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes rgb(const Rgb& c) { return {c.r, c.g, c.b}; }

// The Windows static colours as written in a 256-entry table around
// `fitted`, the rest of entries 10 to 245 black.
Bytes systemTable(const Rgb& fitted) {
  // Entries 0 to 9 of the table, three bytes each; `high` holds entries 246 to 255.
  const Bytes low = {0,   0, 0,   128, 0,   0,   0,   128, 0,   128, 128, 0,   0,   0,   128,
                     128, 0, 128, 0,   128, 128, 192, 192, 192, 192, 220, 192, 166, 202, 240};
  const Bytes high = {255, 251, 240, 160, 160, 164, 128, 128, 128, 255, 0,   0,   0,   255, 0,
                      255, 255, 0,   0,   0,   255, 255, 0,   255, 0,   255, 255, 255, 255, 255};
  // 10 low entries, 1 fitted, 235 black and 10 high make 256 entries, or 768 bytes.
  return join({low, rgb(fitted), Bytes(235 * 3, 0), high});
}

const Bytes kGif87 = {'G', 'I', 'F', '8', '7', 'a'};
// Of the files expected below, only the spacer has this signature: it carries a graphic control
// extension, which came with 89a.
const Bytes kGif89 = {'G', 'I', 'F', '8', '9', 'a'};

struct FileCase {
  const char* name;
  // Run only when the case is checked. The lambdas capture the colours and helpers of the test by
  // reference, so a case must not outlive the test body.
  std::function<Bytes()> make;
  Bytes expected;
};

}  // namespace

TEST(GifFile, KnownFilesByteForByte) {
  const Rgb a{10, 20, 30}, b{200, 100, 50}, x{200, 50, 100};
  const auto twoByTwo = [&] {
    PieceRaster r(2, 2, RasterKind::Device);
    r.setPixel(0, 0, a.r, a.g, a.b);
    r.setPixel(1, 1, a.r, a.g, a.b);
    r.setPixel(1, 0, b.r, b.g, b.b);
    r.setPixel(0, 1, b.r, b.g, b.b);
    return r;
  };
  // 300 pixels of one value: C, the value and 23 run codes, end; 26 codes
  // of 9 bits in one 30-byte block.
  Bytes run300 = {0x08, 0x1E};
  {
    // 256 clears the table and 10 is the first pixel. Each following code stands for a run one
    // pixel longer than the last: 258 is 2 pixels and 280 is 24, so 1 + 2 + ... + 24 = 300. No
    // code reaches 512, so all stay 9 bits wide.
    std::vector<uint32_t> list = {256, 10};
    for (uint32_t c = 258; c <= 280; ++c) list.push_back(c);
    list.push_back(257);
    uint64_t acc = 0;
    int bits = 0;
    for (uint32_t c : list) {
      // Codes are packed from the lowest bit up. 256 gives the byte 0x00 and leaves one bit set;
      // 10 then goes in above that bit, which makes the next byte 0x15.
      acc |= static_cast<uint64_t>(c) << bits;
      for (bits += 9; bits >= 8; bits -= 8, acc >>= 8) run300.push_back(static_cast<uint8_t>(acc));
    }
    // 26 codes of 9 bits are 234 bits: 29 full bytes and 2 bits left over, which need this 30th
    // byte.
    if (bits > 0) run300.push_back(static_cast<uint8_t>(acc));
    run300.push_back(0x00);
  }

  // Each expected file is the signature, the screen descriptor, the image descriptor, its colour
  // table, the code size with the data blocks, and the trailer 0x3B. In the 2x2 piece the codes
  // are 4, 0, 1, 1, 0, 5: the first four take 3 bits, and the last two take 4 because the
  // decoder's table has reached 8 entries by then. That makes 20 bits in 3 bytes.
  const std::vector<FileCase> cases = {
      {"1x1 piece, fitted colour at entry 10",
       [&] {
         return savePiece(gif_test::solidRaster(1, 1, x, RasterKind::Direct24),
                          TReductionMethod::OptimizedWithSystemColors);
       },
       join({kGif87,
             {1, 0, 1, 0, 0x77, 0, 0},
             {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0x87},
             systemTable(x),
             {0x08, 0x04, 0x00, 0x15, 0x04, 0x04, 0x00},
             {0x3B}})},
      {"2x2 device piece", [&] { return savePiece(twoByTwo(), TReductionMethod::FixedColorCube); },
       join({kGif87,
             {2, 0, 2, 0, 0, 0, 0},
             {0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0x80},
             rgb(a),
             rgb(b),
             {0x02, 0x03, 0x44, 0x02, 0x05, 0x00},
             {0x3B}})},
      {"spacer", [] { return kt::gif::makeSpacerImage(); },
       join({kGif89,
             {1, 0, 1, 0, 0, 0, 0},
             {0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00},
             {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0x80},
             {0xFF, 0xFF, 0xFF, 0, 0, 0},
             {0x02, 0x02, 0x44, 0x01, 0x00},
             {0x3B}})},
      {"empty piece",
       [] {
         // Without pixels there is no image block at all, just header and trailer, and the file
         // must still decode.
         return savePiece(PieceRaster(0, 0, RasterKind::Direct24),
                          TReductionMethod::FixedColorCube);
       },
       join({kGif87, {0, 0, 0, 0, 0x77, 0, 0}, {0x3B}})},
      {"piece with no rows",
       [] {
         // The width of 5 is dropped too: the screen is written as 0 x 0.
         return savePiece(PieceRaster(5, 0, RasterKind::Device),
                          TReductionMethod::OptimizedWithSystemColors);
       },
       join({kGif87, {0, 0, 0, 0, 0x77, 0, 0}, {0x3B}})},
      {"300 equal pixels",
       [&] {
         // A width above 255 shows the byte order: 300 is written as 0x2C, 1, the low byte first.
         return savePiece(gif_test::solidRaster(300, 1, x, RasterKind::Direct24),
                          TReductionMethod::OptimizedWithSystemColors);
       },
       join({kGif87,
             {0x2C, 1, 1, 0, 0x77, 0, 0},
             {0x2C, 0, 0, 0, 0, 0x2C, 1, 1, 0, 0x87},
             systemTable(x),
             run300,
             {0x3B}})},
  };
  for (const FileCase& c : cases) {
    const Bytes got = c.make();
    EXPECT_EQ(got.size(), c.expected.size()) << c.name;
    EXPECT_EQ(gif_test::hex(got), gif_test::hex(c.expected)) << c.name;
    const gif_test::Decoded decoded = gif_test::decodeWithGiflib(got);
    EXPECT_TRUE(decoded.ok) << c.name << ": " << decoded.error;
  }
}

TEST(GifFile, SpacerIsOneTransparentWhitePixel) {
  const gif_test::Decoded d = gif_test::decodeWithGiflib(kt::gif::makeSpacerImage());
  ASSERT_TRUE(d.ok) << d.error;
  ASSERT_EQ(d.indices.size(), 1u);
  EXPECT_EQ(d.transparentIndex, 0);
  EXPECT_EQ(d.colors[d.indices[0]], (Rgb{255, 255, 255}));
}

TEST(GifFile, TablesArePaddedToAPowerOfTwo) {
  // 216 cube colours: 256 entries written, the last 40 black, code size 8.
  PieceRaster cube(6, 36, RasterKind::Direct24);
  for (int i = 0; i < 216; ++i) {
    // The six cube levels are 0, 51, ..., 255. Pixel 100 gets levels 2, 4 and 4, and 2 * 36 + 4 *
    // 6 + 4 is 100 again, so the 216 pixels cover the cube in table order.
    const auto level = [](int v) { return static_cast<uint8_t>(51 * v); };
    cube.setPixel(i % 6, i / 6, level(i / 36), level(i / 6 % 6), level(i % 6));
  }
  const Bytes f = savePiece(cube, TReductionMethod::FixedColorCube);
  // Byte 10 is the flag byte of the screen descriptor and byte 22 that of the image descriptor.
  // The low three bits n of the latter mean a table of 2^(n+1) entries: 7 gives 256.
  EXPECT_EQ(f[10], 0x77);
  EXPECT_EQ(f[22], 0x87);
  // 6 bytes of signature, 7 of screen descriptor and 10 of image descriptor come before the table.
  const std::size_t table = 23;
  EXPECT_EQ((Bytes(f.begin() + table + 215 * 3, f.begin() + table + 216 * 3)),
            (Bytes{255, 255, 255}));
  EXPECT_EQ((Bytes(f.begin() + table + 216 * 3, f.begin() + table + 768)), Bytes(120, 0));
  EXPECT_EQ(f[table + 768], 8);

  // Three device colours: 4 entries, code size 2.
  PieceRaster three(3, 1, RasterKind::Device);
  three.setPixel(0, 0, 1, 2, 3);
  three.setPixel(1, 0, 4, 5, 6);
  three.setPixel(2, 0, 7, 8, 9);
  const Bytes t = savePiece(three, TReductionMethod::FixedColorCube);
  // Three colours round up to 4 entries, so n is 1. The table takes bytes 23 to 34 and the code
  // size follows at 35.
  EXPECT_EQ(t[10], 0x11);
  EXPECT_EQ(t[22], 0x81);
  EXPECT_EQ((Bytes(t.begin() + 23, t.begin() + 35)), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}));
  EXPECT_EQ(t[35], 2);
  for (const Bytes* file : {&f, &t}) EXPECT_TRUE(gif_test::decodeWithGiflib(*file).ok);
}

TEST(GifFile, SaveToFileWritesTheSameBytes) {
  QTemporaryDir dir;
  const QString name = dir.filePath("1.gif");
  TGIFImage gif;
  gif.CodingMode = kt::gif::TGIFCoding::RunLengthCodes;
  gif.assign(gif_test::solidRaster(7, 3, {1, 2, 3}, RasterKind::Device));
  gif.saveToFile(name);
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray written = file.readAll();
  EXPECT_EQ(Bytes(written.begin(), written.end()), gif.saveToBytes());

  const QString spacer = dir.filePath("0.bmp");
  // The name ends in .bmp, yet the content has to be the same GIF.
  kt::gif::saveSpacerImage(spacer);
  QFile spacerFile(spacer);
  ASSERT_TRUE(spacerFile.open(QIODevice::ReadOnly));
  const QByteArray spacerBytes = spacerFile.readAll();
  EXPECT_EQ(Bytes(spacerBytes.begin(), spacerBytes.end()), kt::gif::makeSpacerImage());
}

TEST(GifFile, Failures) {
  QTemporaryDir dir;
  // Returns the text of a GIFException, or a marker if nothing was thrown. An exception of another
  // type passes through and fails the test.
  const auto message = [](const std::function<void()>& f) -> std::string {
    try {
      f();
    } catch (const kt::gif::GIFException& e) {
      return e.what();
    }
    return "no exception";
  };

  TGIFImage noFrames;
  EXPECT_EQ(message([&] { noFrames.saveToBytes(); }), "Unsupported GIF version");
  const QString emptyFile = dir.filePath("none.gif");
  EXPECT_EQ(message([&] { noFrames.saveToFile(emptyFile); }), "Unsupported GIF version");
  // The file is created before the save fails, so an empty one stays on disk.
  EXPECT_TRUE(QFile::exists(emptyFile));
  EXPECT_EQ(QFile(emptyFile).size(), 0);

  TGIFImage one;
  one.CodingMode = kt::gif::TGIFCoding::RunLengthCodes;
  one.assign(gif_test::solidRaster(2, 2, {9, 9, 9}, RasterKind::Device));
  const QString badName = dir.filePath("missing/1.gif");
  EXPECT_EQ(message([&] { one.saveToFile(badName); }),
            "Cannot create file " + badName.toStdString());

  // An output that takes only so many bytes: the colour table (at byte 23)
  // and a data sub-block (at byte 30) report the short write.
  struct ShortOutput : kt::gif::GifOutput {
    std::size_t room;
    explicit ShortOutput(std::size_t n) : room(n) {}
    // Reports a short write by returning fewer bytes than it was given, and takes nothing more
    // once `room` is used up.
    std::size_t write(const uint8_t*, std::size_t size) override {
      const std::size_t n = size < room ? size : room;
      room -= n;
      return n;
    }
  };
  // With 24 bytes just one byte of the 6-byte table fits. The code size is at byte 29 and the
  // block length at 30, so 31 bytes end right before the block's data.
  for (std::size_t room : {24u, 31u}) {
    ShortOutput out(room);
    EXPECT_EQ(message([&] { one.saveToStream(out); }), "Stream write error") << room;
  }

  TGIFImage lzw;
  lzw.assign(gif_test::solidRaster(2, 2, {9, 9, 9}, RasterKind::Device));
  EXPECT_NE(message([&] { lzw.saveToBytes(); }), "no exception");

  PieceRaster tooMany(257, 1, RasterKind::Device);
  // At i = 256 the red value wraps to 0, and the green 1 keeps that pixel different from the
  // first. That makes 257 distinct colours, one more than a table can hold.
  for (int i = 0; i < 257; ++i) tooMany.setPixel(i, 0, static_cast<uint8_t>(i), i > 255 ? 1 : 0, 0);
  TGIFImage overflow;
  EXPECT_EQ(message([&] { overflow.assign(tooMany); }), "Color table overflow");
}

TEST(GifFile, NewImageTakesTheReductionGivenAtCreation) {
  TGIFImage before;
  TGIFImage after(TReductionMethod::OptimizedWithSystemColors);
  EXPECT_EQ(before.ReductionMethod, TReductionMethod::FixedColorCube);
  EXPECT_EQ(after.ReductionMethod, TReductionMethod::OptimizedWithSystemColors);
  EXPECT_EQ(after.PaletteBits, 8);
  EXPECT_EQ(after.MappingMode, kt::gif::TColorMappingMode::NearestColor);
  EXPECT_EQ(after.CodingMode, kt::gif::TGIFCoding::LzwCodes);
}

TEST(GifFile, WarningsGoToTheHandler) {
  std::vector<std::string> warnings;
  TGIFImage gif;
  // The handler has to be in place before assign(), which raises the warnings.
  gif.setOnWarning([&](const std::string& w) { warnings.push_back(w); });
  gif.assign(gif_test::solidRaster(3, 2, {1, 1, 1}, RasterKind::Device));
  EXPECT_EQ(warnings, (std::vector<std::string>{"Image width too small for contained frames",
                                                "Image height too small for contained frames",
                                                "Image exceeds Logical Screen size"}));
  // The warnings do not stop the assignment: the screen ends up at the size of the piece.
  EXPECT_EQ(gif.screenWidth(), 3);
  EXPECT_EQ(gif.screenHeight(), 2);

  warnings.clear();
  auto& control = gif.frame(0).addGraphicControlExtension();
  // A piece of one colour has only index 0, so 1 is out of range: it raises a warning and the
  // index reads back as 0.
  control.setTransparentColorIndex(1);
  EXPECT_EQ(control.transparentColorIndex(), 0);
  EXPECT_EQ(warnings, (std::vector<std::string>{"Invalid color index"}));

  warnings.clear();
  // A second assign() replaces the frame instead of adding one, and an empty piece takes the
  // screen back to 0 without a warning.
  gif.assign(PieceRaster(0, 0, RasterKind::Direct24));
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(gif.frameCount(), 1);
  EXPECT_EQ(gif.screenWidth(), 0);
}
