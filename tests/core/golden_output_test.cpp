// Every file a split writes, for every layout and format, on one thread and
// on all cores, against the files kept in tests/data/golden: pages, JPEG,
// BMP and GIF pieces byte for byte; PNG and WebP pieces, whose bytes are the
// compression libraries' own, by what they decode to. With KT_UPDATE_GOLDEN
// set, the one-thread splits write those files anew instead (see
// tests/data/golden/README.md).

#include <gtest/gtest.h>
#include <spng.h>
#include <webp/decode.h>
#include <webp/encode.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "gif/gif_settings.h"
#include "pages/page_style.h"
#include "pages/page_text.h"
#include "rect_fixture.h"
#include "split/split_command.h"
#include "split_test_support.h"
#include "tests/core/picture_images.h"

using kt::pages::pageFileBytes;

using namespace kt::split;
using namespace kt::split::testing;
using kt::gif::TReductionMethod;
using kt::workspace::TMRect;

namespace {

enum class Layout { Equal, Lines, Rects };

// The picture a case splits: the layout's own (the palette picture for
// rectangles, the gradient otherwise), that picture withAlpha, or the picture
// of few colours.
enum class Picture { OfLayout, WithAlpha, FewColours };

// 90 by 70 pixels: red and green ramps with a fine pattern in blue, so that
// every pixel differs from its neighbours and a shifted or mirrored piece
// shows. Many colours, so that the GIF reductions have work to do.
QImage gradientPicture() {
  QImage image(90, 70, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      image.setPixel(x, y, qRgb(x * 255 / 89, y * 255 / 69, (x * y / 3 + (x % 5) * 40) & 255));
    }
  }
  return image;
}

// 90 by 70 pixels of at most 150 colours in an irregular pattern: GIF
// rectangle pieces keep their colours exactly and may hold 256 at most.
QImage palettePicture() {
  QImage image(90, 70, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const int i = (x / 3 * 5 + y / 2 * 3 + x * y % 7) % 150;
      image.setPixel(x, y, qRgb((i * 37) & 255, (i * 91) & 255, (i * 53 + 17) & 255));
    }
  }
  return image;
}

// The diamond of fully transparent pixels, left of the middle, that the
// pictures with alpha have.
bool inHole(int x, int y) { return std::abs(x - 30) + std::abs(y - 35) < 14; }

// The picture with alpha: the hole, partly transparent pixels of many levels
// right of x = 62, opaque elsewhere. So there are pieces without alpha,
// pieces with only holes and pieces with partial alpha.
QImage withAlpha(const QImage& picture) {
  QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      const int alpha = inHole(x, y) ? 0 : x > 62 ? (x * 37 + y * 11) & 255 : 255;
      image.setPixel(x, y, qRgba(qRed(p), qGreen(p), qBlue(p), alpha));
    }
  }
  return image;
}

// 90 by 70 pixels of three colours in an irregular pattern, and the hole:
// palette PNG pieces of 2 bits a pixel, the transparent colour in tRNS.
QImage fewColoursPicture() {
  QImage image(90, 70, QImage::Format_ARGB32);
  const QRgb colours[] = {qRgb(200, 30, 60), qRgb(20, 90, 220), qRgb(250, 240, 200)};
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      image.setPixel(x, y,
                     inHole(x, y) ? qRgba(0, 0, 0, 0) : colours[(x / 4 + y / 3 + x * y % 5) % 3]);
    }
  }
  return image;
}

using kt::test::rect;

SplitLayout splitLayout(Layout layout) {
  switch (layout) {
    case Layout::Equal:
      // 5 by 5 pieces of 18 by 14: neither a whole number of JPEG blocks nor
      // of BMP row words.
      return EqualLayout{18, 14};
    case Layout::Lines:
      // An "x" entry is a horizontal line, a "y" entry a vertical one.
      // Column 17 and row 69 are one pixel wide, so there is a 1 by 1
      // piece; y95 lies beyond the picture and goes onto its edge.
      return LinesLayout{{"y53", "x23", "y17", "x69", "y18", "x61", "y95"}};
    case Layout::Rects:
      // The first two touch, the third stands apart, the last reaches the
      // picture's right and bottom edges; their edges cut one another's
      // bands, so cells merge. Texts with a non-ASCII letter and an
      // ampersand, an empty ALT (the address stands in) and an empty address.
      return RectsLayout{{
          rect(5, 4, 40, 30, "next.htm", "Next page", "over.gif"),
          rect(40, 10, 70, 30, QString::fromUtf8("caf\u00e9.htm?a=1&b=2"), "", ""),
          rect(12, 42, 50, 63, "more.htm", QString::fromUtf8("Caf\u00e9 & more"),
               "img/more-over.gif"),
          rect(61, 45, 90, 70, "", "Corner", "corner.gif"),
      }};
  }
  return {};
}

// The run-wide GIF reduction default these splits keep, as a front does.
TReductionMethod gifDefault = TReductionMethod::FixedColorCube;

// The one place that sets the run-wide GIF reduction a split starts from.
// Equal pieces and rectangles switch it to OptimizedWithSystemColors for
// good; custom lines take it as it is.
void startGifDefault(TReductionMethod method) { gifDefault = method; }

struct GoldenCase {
  const char* folder;  // under tests/data/golden
  Layout layout;
  Format format;
  // The GIF reductions the split starts from, each giving the same files.
  std::vector<TReductionMethod> gifStarts = {TReductionMethod::FixedColorCube};
  bool lossless = false;  // WebP: lossless coding
  PageStyle page = PageStyle::Classic;
  Picture picture = Picture::OfLayout;
};

constexpr TReductionMethod kFixed = TReductionMethod::FixedColorCube;
constexpr TReductionMethod kOptimized = TReductionMethod::OptimizedWithSystemColors;
constexpr Format kPng{"png"};
constexpr Format kWebp{"webp"};

const GoldenCase kCases[] = {
    {"equal-jpeg", Layout::Equal, Format::Jpeg},
    {"equal-bmp", Layout::Equal, Format::Bmp},
    {"equal-gif", Layout::Equal, Format::Gif, {kFixed, kOptimized}},
    {"lines-jpeg", Layout::Lines, Format::Jpeg},
    {"lines-bmp", Layout::Lines, Format::Bmp},
    {"lines-gif-fixed", Layout::Lines, Format::Gif, {kFixed}},
    {"lines-gif-optimized", Layout::Lines, Format::Gif, {kOptimized}},
    {"rects-jpeg", Layout::Rects, Format::Jpeg},
    {"rects-bmp", Layout::Rects, Format::Bmp},
    {"rects-gif", Layout::Rects, Format::Gif, {kFixed, kOptimized}},
    {"equal-png", Layout::Equal, kPng},
    {"equal-webp", Layout::Equal, kWebp},
    {.folder = "equal-webp-lossless", .layout = Layout::Equal, .format = kWebp, .lossless = true},
    {"lines-png", Layout::Lines, kPng},
    {"lines-webp", Layout::Lines, kWebp},
    {.folder = "lines-webp-lossless", .layout = Layout::Lines, .format = kWebp, .lossless = true},
    {"rects-png", Layout::Rects, kPng},
    {"rects-webp", Layout::Rects, kWebp},
    {.folder = "rects-webp-lossless", .layout = Layout::Rects, .format = kWebp, .lossless = true},
    // The page builders of the other styles.
    {.folder = "lines-webp-responsive",
     .layout = Layout::Lines,
     .format = kWebp,
     .page = PageStyle::Responsive},
    {.folder = "rects-png-responsive",
     .layout = Layout::Rects,
     .format = kPng,
     .page = PageStyle::Responsive},
    {.folder = "rects-png-email",
     .layout = Layout::Rects,
     .format = kPng,
     .page = PageStyle::Email},
    {.folder = "rects-webp-map", .layout = Layout::Rects, .format = kWebp, .page = PageStyle::Map},
    // Pieces keep the picture's alpha.
    {.folder = "equal-png-alpha",
     .layout = Layout::Equal,
     .format = kPng,
     .picture = Picture::WithAlpha},
    {.folder = "rects-png-alpha",
     .layout = Layout::Rects,
     .format = kPng,
     .picture = Picture::WithAlpha},
    {.folder = "equal-webp-alpha",
     .layout = Layout::Equal,
     .format = kWebp,
     .picture = Picture::WithAlpha},
    {.folder = "equal-webp-lossless-alpha",
     .layout = Layout::Equal,
     .format = kWebp,
     .lossless = true,
     .picture = Picture::WithAlpha},
    {.folder = "lines-png-few-colours",
     .layout = Layout::Lines,
     .format = kPng,
     .picture = Picture::FewColours},
};

// The one place that builds a split's request.
SplitRequest goldenRequest(const GoldenCase& c, const QString& startDir, int threads) {
  SplitRequest r;
  QImage picture = c.layout == Layout::Rects ? palettePicture() : gradientPicture();
  if (c.picture == Picture::WithAlpha) picture = withAlpha(picture);
  if (c.picture == Picture::FewColours) picture = fewColoursPicture();
  r.picture = kt::test::toPicture(picture);
  r.startDir = startDir;
  r.pictureName = QStringLiteral("pic");
  r.format = c.format;
  r.quality = 75;
  r.lossless = c.lossless;
  r.layout = splitLayout(c.layout);
  r.page = c.page;
  // No slash at its end: the page puts one in.
  if (c.page == PageStyle::Email) r.baseUrl = QStringLiteral("https://example.com/mail");
  r.threads = threads;
  r.gifReduction = &gifDefault;
  return r;
}

QString goldenFolder(const GoldenCase& c) {
  return QStringLiteral(KT_TEST_DATA_DIR "/golden/") + QString::fromLatin1(c.folder);
}

QStringList entriesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// File names as one line, for readable failures.
std::string listed(const QStringList& names) { return names.join(' ').toStdString(); }

// Where two files first differ, for a message that does not dump them.
std::string difference(const QByteArray& actual, const QByteArray& golden) {
  qsizetype at = 0;
  while (at < actual.size() && at < golden.size() && actual[at] == golden[at]) ++at;
  return "first difference at byte " + std::to_string(at) + ", sizes " +
         std::to_string(actual.size()) + " written and " + std::to_string(golden.size()) +
         " golden";
}

// Replaces the golden folder by the files of the output folder.
void writeGolden(const QString& output, const QString& golden) {
  ASSERT_TRUE(QDir(golden).removeRecursively()) << golden.toStdString();
  ASSERT_TRUE(QDir().mkpath(golden)) << golden.toStdString();
  for (const QString& name : entriesOf(output)) {
    ASSERT_TRUE(writeFile(golden + "/" + name, readFile(output + "/" + name)))
        << name.toStdString();
  }
}

// A PNG or WebP file as its library decodes it.
struct Decoded {
  std::string error;   // empty when it decoded
  std::string header;  // what the file says of its pixels, "PNG colour type 3, 4 bits"
  bool lossy = false;
  int width = 0;
  int height = 0;
  QByteArray rgba;  // red, green, blue, alpha bytes, rows from the top
};

std::string pngHeader(int colourType, int bitDepth) {
  return "PNG colour type " + std::to_string(colourType) + ", " + std::to_string(bitDepth) +
         " bits";
}

struct SpngFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

Decoded decodePng(const QByteArray& bytes) {
  Decoded d;
  const std::unique_ptr<spng_ctx, SpngFree> ctx(spng_ctx_new(0));
  spng_ihdr ihdr{};
  std::size_t size = 0;
  int code =
      spng_set_png_buffer(ctx.get(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
  if (code == 0) code = spng_get_ihdr(ctx.get(), &ihdr);
  if (code == 0) code = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size);
  if (code == 0) {
    d.rgba.resize(static_cast<qsizetype>(size));
    code = spng_decode_image(ctx.get(), d.rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
  }
  if (code != 0) {
    d.error = spng_strerror(code);
    return d;
  }
  d.width = static_cast<int>(ihdr.width);
  d.height = static_cast<int>(ihdr.height);
  d.header = pngHeader(ihdr.color_type, ihdr.bit_depth);
  return d;
}

Decoded decodeWebp(const QByteArray& bytes) {
  Decoded d;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
  const auto size = static_cast<std::size_t>(bytes.size());
  WebPBitstreamFeatures features{};
  uint8_t* pixels = nullptr;
  if (WebPGetFeatures(data, size, &features) == VP8_STATUS_OK) {
    pixels = WebPDecodeRGBA(data, size, &d.width, &d.height);
  }
  if (pixels == nullptr) {
    d.error = "not a WebP file libwebp decodes";
    return d;
  }
  d.rgba = QByteArray(reinterpret_cast<const char*>(pixels), qsizetype{d.width} * d.height * 4);
  WebPFree(pixels);
  d.lossy = features.format != 2;
  d.header = std::string(d.lossy ? "WebP lossy" : "WebP lossless") +
             (features.has_alpha ? " with alpha" : " without alpha");
  return d;
}

// "1.2.4": the libwebp encoder this build runs.
std::string webpEncoderVersion() {
  const int v = WebPGetEncoderVersion();
  return std::to_string(v >> 16) + "." + std::to_string((v >> 8) & 255) + "." +
         std::to_string(v & 255);
}

// Lossy WebP pixels depend on the encoder: they must match exactly when
// this libwebp encoder is the one that wrote the golden files (this file
// names it), and be close to them under any other.
QString webpEncoderFile() {
  return QStringLiteral(KT_TEST_DATA_DIR "/golden/lossy-webp-encoder.txt");
}

// The least a lossy WebP piece of another libwebp encoder must keep of the
// golden piece. Other encoder settings (method, quality 70 to 80, filter,
// segments) stay above 27 dB on these pieces; a piece shifted by a pixel or
// with red and blue swapped falls below 15 dB.
constexpr double kOtherEncoderPsnr = 24.0;

// How close two pictures are: the peak signal-to-noise ratio in dB over
// every channel, the colour of pixels that are transparent in both left out.
double psnr(const QByteArray& a, const QByteArray& b) {
  double squares = 0;
  double samples = 0;
  for (qsizetype i = 0; i < a.size(); ++i) {
    const qsizetype alpha = i - i % 4 + 3;
    if (i != alpha && a[alpha] == 0 && b[alpha] == 0) continue;
    const double d = static_cast<uint8_t>(a[i]) - static_cast<uint8_t>(b[i]);
    squares += d * d;
    samples += 1;
  }
  if (squares == 0) return INFINITY;
  return 10 * std::log10(255.0 * 255.0 * samples / squares);
}

// Whether a PNG piece of these pixels may have this header: truecolour of 8
// bits, with alpha when the picture has it; or, for at most 256 colours none
// partly transparent, a palette of the fewest bits. The encoder keeps the
// smaller of the two, so another zlib may tip the choice.
bool pngHeaderFits(const std::string& header, const QByteArray& rgba, bool pictureAlpha) {
  if (header == pngHeader(pictureAlpha ? 6 : 2, 8)) return true;
  std::set<uint32_t> colours;
  for (qsizetype i = 0; i < rgba.size(); i += 4) {
    const auto alpha = static_cast<uint8_t>(rgba[i + 3]);
    if (alpha != 0 && alpha != 255) return false;
    uint32_t colour = 0;
    std::memcpy(&colour, rgba.constData() + i, 4);
    if (colours.insert(colour).second && colours.size() > 256) return false;
  }
  const std::size_t n = colours.size();
  return header == pngHeader(3, n <= 2 ? 1 : n <= 4 ? 2 : n <= 16 ? 4 : 8);
}

// "12,200,7,255": the pixel's channels.
std::string rgbaText(const QByteArray& rgba, qsizetype pixel) {
  std::string text;
  for (qsizetype i = pixel * 4; i < pixel * 4 + 4; ++i) {
    if (!text.empty()) text += ',';
    text += std::to_string(static_cast<uint8_t>(rgba[i]));
  }
  return text;
}

// A PNG or WebP piece decodes to the golden file's pixels, and its header
// says what the golden one's does.
void expectSamePixels(const QString& name, const QByteArray& actual, const QByteArray& expected,
                      bool pictureAlpha) {
  const bool png = name.endsWith(QLatin1String(".png"));
  const Decoded written = png ? decodePng(actual) : decodeWebp(actual);
  const Decoded golden = png ? decodePng(expected) : decodeWebp(expected);
  const std::string file = name.toStdString();
  ASSERT_EQ(written.error, "") << file << " written";
  ASSERT_EQ(golden.error, "") << file << " golden";
  ASSERT_EQ(written.width, golden.width) << file;
  ASSERT_EQ(written.height, golden.height) << file;
  if (written.header != golden.header &&
      !(png && pngHeaderFits(written.header, written.rgba, pictureAlpha) &&
        pngHeaderFits(golden.header, golden.rgba, pictureAlpha))) {
    ADD_FAILURE() << file << ": " << written.header << " written, " << golden.header << " golden";
  }
  if (written.rgba == golden.rgba) return;
  if (golden.lossy && readFile(webpEncoderFile()).trimmed().toStdString() != webpEncoderVersion()) {
    EXPECT_GE(psnr(written.rgba, golden.rgba), kOtherEncoderPsnr)
        << file << ": lossy pixels of libwebp " << webpEncoderVersion()
        << " far from the golden ones";
    return;
  }
  qsizetype at = 0;
  while (written.rgba[at] == golden.rgba[at]) ++at;
  const qsizetype pixel = at / 4;
  ADD_FAILURE() << file << ": first different pixel at x " << pixel % written.width << ", y "
                << pixel / written.width << ", RGBA " << rgbaText(written.rgba, pixel)
                << " written and " << rgbaText(golden.rgba, pixel) << " golden";
}

// PNG and WebP pieces are compared by their pixels; `pictureAlpha` says
// whether the split picture has alpha.
void expectSameFiles(const QString& output, const QString& golden, bool pictureAlpha) {
  ASSERT_TRUE(QFileInfo(golden).isDir())
      << "No golden files in " << golden.toStdString()
      << "; write them with KT_UPDATE_GOLDEN=1 (see tests/data/golden/README.md)";
  const QStringList names = entriesOf(output);
  EXPECT_EQ(listed(names), listed(entriesOf(golden))) << "file names written and golden";
  for (const QString& name : names) {
    const QByteArray actual = readFile(output + "/" + name);
    const QByteArray expected = readFile(golden + "/" + name);
    if (name.endsWith(QLatin1String(".png")) || name.endsWith(QLatin1String(".webp"))) {
      expectSamePixels(name, actual, expected, pictureAlpha);
    } else if (actual != expected) {
      ADD_FAILURE() << name.toStdString() << ": " << difference(actual, expected);
    }
  }
}

struct GoldenParam {
  GoldenCase c;
  int threads;
};

void PrintTo(const GoldenParam& param, std::ostream* os) {
  *os << param.c.folder << ", threads " << param.threads;
}

class GoldenOutput : public ::testing::TestWithParam<GoldenParam> {
 protected:
  // The tests after these start from the program's start value.
  void TearDown() override { startGifDefault(kFixed); }
};

TEST_P(GoldenOutput, SameFilesAsGolden) {
  const GoldenCase& c = GetParam().c;
  const int threads = GetParam().threads;
  const bool update = qEnvironmentVariableIsSet("KT_UPDATE_GOLDEN");
  if (update && threads != 1) GTEST_SKIP() << "golden files are written by the one-thread splits";
  const QString golden = goldenFolder(c);
  bool written = false;
  for (TReductionMethod start : c.gifStarts) {
    SCOPED_TRACE(start == kFixed ? "GIF reduction at start FixedColorCube"
                                 : "GIF reduction at start OptimizedWithSystemColors");
    QTemporaryDir startDir;
    ASSERT_TRUE(startDir.isValid());
    startGifDefault(start);
    const SplitRequest request = goldenRequest(c, startDir.path(), threads);
    const SplitResult result = runSplit(request);
    const QString output = startDir.filePath("pic");

    // The result names exactly the files in the folder; its page lines are
    // the page file.
    QStringList reported;
    for (const QString& path : result.files) reported.append(QFileInfo(path).fileName());
    reported.sort();
    EXPECT_EQ(listed(reported), listed(entriesOf(output)));
    if (!result.pagePath.isEmpty()) {
      EXPECT_EQ(readFile(result.pagePath), pageFileBytes(result.pageLines));
    }

    if (update && !written) {
      writeGolden(output, golden);
      if (c.format == kWebp && !c.lossless) {
        ASSERT_TRUE(
            writeFile(webpEncoderFile(), QByteArray::fromStdString(webpEncoderVersion() + "\n")));
      }
      written = true;
    }
    expectSameFiles(output, golden, request.picture.hasAlpha());
  }
}

std::vector<GoldenParam> goldenParams() {
  std::vector<GoldenParam> params;
  for (const GoldenCase& c : kCases) {
    for (int threads : {1, 0}) params.push_back({c, threads});
  }
  return params;
}

// "lines_gif_fixed_one_thread" and the like.
std::string goldenTestName(const ::testing::TestParamInfo<GoldenParam>& param) {
  std::string name = param.param.c.folder;
  for (char& ch : name) {
    if (ch == '-') ch = '_';
  }
  return name + (param.param.threads == 1 ? "_one_thread" : "_all_cores");
}

INSTANTIATE_TEST_SUITE_P(Splits, GoldenOutput, ::testing::ValuesIn(goldenParams()), goldenTestName);

}  // namespace
