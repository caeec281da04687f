// The colours of a streamed JPEG picture converted off the reading thread
// (jpeg/ycc_rows, jpeg/ycc_pixels): every pixel as libjpeg's own conversion
// gives it, for every sampling the streamed reading takes either way, and
// the reading stopped or failed by its sink as before.
#include <gtest/gtest.h>

// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "jpeg/jpeg_reader.h"
#include "jpeg/ycc_pixels.h"
#include "jpeg/ycc_rows.h"
#include "picture/picture_loader.h"
#include "picture/picture_reading.h"
#include "platform/error.h"
#include "raster/picture.h"
#include "raster/picture_memory.h"
#include "raster/row_sink.h"
#include "raster/streamed_rows.h"
#include "split/split_command.h"
#include "tests/core/picture_fixture.h"
#include "tests/core/split_test_support.h"
#include "tests/core/test_files.h"
#include "tests/core/test_profiles.h"

namespace {

using kt::jpeg::YccRows;
using kt::raster::PictureChecks;

// How a test file is coded: the luminance's and the chrominance's sampling
// (all 1: 4:4:4), or grey.
struct Coding {
  const char* name;
  int lumaH, lumaV, chromaH, chromaV;
  bool grey = false;
  bool progressive = false;
  bool converted = true;  // whose colours the streamed reading converts itself
};

const Coding kCodings[] = {
    {"4:4:4", 1, 1, 1, 1},
    {"4:4:4 progressive", 1, 1, 1, 1, false, true},
    {"2x1 alike", 2, 1, 2, 1},
    {"1x2 alike", 1, 2, 1, 2},
    {"4:2:2", 2, 1, 1, 1, false, false, false},
    {"4:2:0", 2, 2, 1, 1, false, false, false},
    {"4:4:0", 1, 2, 1, 1, false, false, false},
    {"grey", 1, 1, 1, 1, true, false, false},
};

QByteArray encode(const kt::raster::Picture& picture, const Coding& coding, int quality,
                  const QByteArray& icc = {}) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &bytes, &size);
  cinfo.image_width = static_cast<JDIMENSION>(picture.width());
  cinfo.image_height = static_cast<JDIMENSION>(picture.height());
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (coding.grey) {
    jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
  } else {
    cinfo.comp_info[0].h_samp_factor = coding.lumaH;
    cinfo.comp_info[0].v_samp_factor = coding.lumaV;
    for (int c = 1; c < 3; ++c) {
      cinfo.comp_info[c].h_samp_factor = coding.chromaH;
      cinfo.comp_info[c].v_samp_factor = coding.chromaV;
    }
  }
  if (coding.progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  if (!icc.isEmpty()) {
    jpeg_write_icc_profile(&cinfo, reinterpret_cast<const JOCTET*>(icc.constData()),
                           static_cast<unsigned int>(icc.size()));
  }
  while (cinfo.next_scanline < cinfo.image_height) {
    auto* row = const_cast<JSAMPROW>(picture.constScanLine(static_cast<int>(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  QByteArray file(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
  std::free(bytes);
  return file;
}

// Whether the streamed reading converts the file's colours itself.
bool convertedOffTheReadingThread(const QByteArray& file) {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(file.constData()),
               static_cast<unsigned long>(file.size()));
  jpeg_read_header(&cinfo, TRUE);
  const bool suits = YccRows::suits(cinfo);
  jpeg_destroy_decompress(&cinfo);
  return suits;
}

kt::raster::Picture noise(int width, int height, unsigned seed) {
  kt::raster::Picture picture(width, height, kt::raster::Picture::Format::Rgb32);
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(picture.scanLine(y));
    for (int x = 0; x < width; ++x) row[x] = 0xFF000000u | (random() & 0xFFFFFFu);
  }
  return picture;
}

// The sample photo, cut to the size (tiled where it is smaller).
kt::raster::Picture photo(int width, int height) {
  static const kt::raster::Picture sample =
      kt::jpeg::readJpegFile(QStringLiteral(KT_TEST_DATA_DIR "/../../app/sample/sample.jpg"));
  kt::raster::Picture picture(width, height, kt::raster::Picture::Format::Rgb32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.setPixel(x, y, sample.pixel((x + 100) % sample.width(), (y + 50) % sample.height()));
    }
  }
  return picture;
}

struct Reading {
  kt::raster::Picture picture;
  PictureChecks checks;
  std::string refusal;
};

// The file read whole, with libjpeg's conversion, or as a split reads it,
// its rows handed on; damage read as far as it goes.
Reading read(const QString& path, bool streamed) {
  Reading reading;
  reading.checks.tolerateDamage = true;
  std::unique_ptr<kt::raster::ImageRows> sink;
  try {
    if (!streamed) {
      reading.picture = kt::jpeg::readJpegFile(path, nullptr, &reading.checks);
      return reading;
    }
    kt::jpeg::streamJpegFile(
        path,
        [&](int width, int height, bool alpha) {
          reading.picture = kt::raster::newPicture(width, height, alpha);
          sink = std::make_unique<kt::raster::ImageRows>(reading.picture);
          return sink.get();
        },
        &reading.checks);
  } catch (const kt::Error& e) {
    reading.refusal = e.what();
  }
  return reading;
}

TEST(YccRows, EverySampleAsTheLibraryFormulas) {
  // Every Y, Cb and Cr, a row of each Cb and Cr pair, in widths that leave
  // pixels past the last 16 (the rest go one at a time).
  std::vector<uint8_t> y(256), cb(256), cr(256);
  std::vector<uint32_t> out(256);
  for (int i = 0; i < 256; ++i) y[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i);
  for (const int width : {256, 250, 15}) {
    for (int blue = 0; blue < 256; ++blue) {
      for (int red = 0; red < 256; ++red) {
        std::fill(cb.begin(), cb.end(), static_cast<uint8_t>(blue));
        std::fill(cr.begin(), cr.end(), static_cast<uint8_t>(red));
        kt::jpeg::yccToPixels(y.data(), cb.data(), cr.data(), out.data(), width);
        for (int i = 0; i < width; ++i) {
          ASSERT_EQ(out[static_cast<std::size_t>(i)], kt::jpeg::yccPixel(i, blue, red))
              << "Y " << i << " Cb " << blue << " Cr " << red << " width " << width;
        }
      }
    }
  }
}

TEST(YccRows, PixelsAsTheLibraryConvertsThem) {
  const QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const struct { int width, height; } sizes[] = {{1, 1}, {17, 9}, {33, 31}, {250, 130}, {640, 481}};
  for (const Coding& coding : kCodings) {
    for (const auto& size : sizes) {
      for (const bool noisy : {false, true}) {
        const kt::raster::Picture source =
            noisy ? noise(size.width, size.height, 7) : photo(size.width, size.height);
        // Noise at quality 100 reaches past 0 and 255 before the clamp.
        const QByteArray file = encode(source, coding, noisy ? 100 : 85);
        const std::string what = std::string(coding.name) + " " + std::to_string(size.width) + "x" +
                                 std::to_string(size.height) + (noisy ? " noise" : " photo");
        EXPECT_EQ(convertedOffTheReadingThread(file), coding.converted) << what;
        // Whole and cut short halfway through the first scan's data (the
        // rest shown grey, the damage noted alike).
        const qsizetype data = file.indexOf("\xFF\xDA") + 14;
        for (const qsizetype length : {file.size(), data + (file.size() - data) / 2}) {
          const QString path = dir.filePath(QStringLiteral("p.jpg"));
          kt::test::writeBytes(path, file.first(length));
          const Reading whole = read(path, false);
          const Reading rows = read(path, true);
          const std::string cut = what + ", " + std::to_string(length) + " bytes";
          EXPECT_EQ(rows.refusal, whole.refusal) << cut;
          if (!whole.refusal.empty()) continue;
          EXPECT_EQ(kt::test::pictureDifference(rows.picture, whole.picture), "") << cut;
          EXPECT_EQ(rows.checks.damage, whole.checks.damage) << cut;
          EXPECT_EQ(rows.checks.partial, whole.checks.partial) << cut;
        }
      }
    }
  }
}

// A sink that stops the reading at a row, or fails there.
class EndingSink final : public kt::raster::RowSink {
 public:
  EndingSink(int width, int endAt, bool fails)
      : m_row(static_cast<std::size_t>(width)), m_endAt(endAt), m_fails(fails) {}
  uint32_t* rowToFill(int y) override {
    EXPECT_EQ(y, m_next);
    m_next = y + 1;
    if (y == m_endAt && m_fails) throw kt::Error("the disk is full");
    return y == m_endAt ? nullptr : m_row.data();
  }
  void rowsFilled(int rows) override { m_filled = rows; }
  int asked() const { return m_next; }
  int filled() const { return m_filled; }

 private:
  std::vector<uint32_t> m_row;
  int m_endAt;
  bool m_fails;
  int m_next = 0;
  int m_filled = 0;
};

TEST(YccRows, SinkStopsOrFailsTheReading) {
  const QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("p.jpg"));
  kt::test::writeBytes(path, encode(photo(300, 200), kCodings[0], 90));
  for (const bool fails : {false, true}) {
    for (const int endAt : {0, 37, 199}) {
      std::unique_ptr<EndingSink> sink;
      const auto rowsOf = [&](int width, int, bool) {
        sink = std::make_unique<EndingSink>(width, endAt, fails);
        return sink.get();
      };
      if (fails) {
        EXPECT_THROW(kt::jpeg::streamJpegFile(path, rowsOf), kt::Error) << endAt;
      } else {
        EXPECT_NO_THROW(kt::jpeg::streamJpegFile(path, rowsOf)) << endAt;
      }
      // No row asked for after the one refused, none counted filled past it.
      EXPECT_EQ(sink->asked(), endAt + 1);
      EXPECT_LE(sink->filled(), endAt);
    }
  }
}

// A split of a picture streamed from its file, its colours converted on
// their own thread (and through its profile there), while workers cut its
// pieces: the files of the picture loaded whole.
TEST(YccRows, StreamedSplitAsOfTheWholePicture) {
  using namespace kt::split;
  const QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const kt::raster::Picture source = photo(301, 1030);
  for (const QByteArray& icc : {QByteArray(), kt::test::adobeRgbProfile()}) {
    SCOPED_TRACE(icc.isEmpty() ? "no profile" : "Adobe RGB");
    const QString path = dir.filePath(QStringLiteral("p.jpg"));
    kt::test::writeBytes(path, encode(source, kCodings[0], 90, icc));
    const auto request = [](const QString& folder, const QSize& size) {
      SplitRequest r;
      r.startDir = folder;
      r.pictureName = QStringLiteral("pic");
      r.format = Format::Jpeg;
      r.quality = 75;
      r.layout =
          EqualLayout{size.width() / 2, size.height() / 8, kt::workspace::EqualMode::Remainder};
      r.threads = 4;
      return r;
    };
    const QTemporaryDir whole;
    SplitRequest a = request(whole.path(), source.size());
    a.picture = kt::picture::loadPicture(path).image;
    const SplitResult expected = runSplit(a);

    kt::picture::PictureReading reading(path, {}, false, {},
                                        kt::picture::PictureReading::Hold::Streamed, 0);
    ASSERT_NE(reading.streamedRows(), nullptr);
    const QTemporaryDir streamed;
    SplitRequest b = request(streamed.path(), reading.size());
    b.rows = reading.streamedRows();
    b.arrival = reading.streamedRows();
    const SplitResult got = runSplit(b);
    ASSERT_EQ(got.files.size(), expected.files.size());
    for (int i = 0; i < expected.files.size(); ++i) {
      EXPECT_EQ(kt::split::testing::readFile(got.files[i]),
                kt::split::testing::readFile(expected.files[i]))
          << expected.files[i].toStdString();
    }
  }
}

}  // namespace
