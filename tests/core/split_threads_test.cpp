// A split whose pieces are encoded on several threads: the same files as a
// one-thread split, byte for byte and in the same order, the run-wide GIF
// reduction switched as one thread switches it, and a cancel or a failing
// piece leaving exactly the pieces before it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gif/gif_settings.h"
#include "pieces/piece_format.h"
#include "platform/error.h"
#include "raster/picture.h"
#include "raster/picture_arrival.h"
#include "raster/picture_rows.h"
#include "split/split_command.h"
#include "split_test_support.h"
#include "test_files.h"

using kt::raster::Picture;

using kt::pieces::LayoutKind;
using kt::pieces::PieceEncoding;
using kt::pieces::PieceJob;

using namespace kt::split;
using namespace kt::split::testing;
using kt::gif::TReductionMethod;

namespace {

// 96 by 72 pixels of 200 colours spread over the picture in an irregular
// pattern: rich enough for every encoder, few enough for GIF rectangle
// pieces, which keep their colours exactly.
Picture picture() {
  Picture image(96, 72, Picture::Format::Rgb32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const int i = (x * 7 + y * 11 + (x / 5) * (y / 3)) % 200;
      image.setPixel(x, y, qRgb((i * 37) & 255, (i * 91) & 255, (i * 53 + 17) & 255));
    }
  }
  return image;
}

const SplitLayout kEqual = EqualLayout{12, 9};  // 64 pieces
const SplitLayout kLines =
    LinesLayout{{"x10", "x33", "x50", "y7", "y40", "y41", "y80"}};  // 20 pieces
const SplitLayout kRects = RectsLayout{{linkedRect(5, 5, 30, 20), linkedRect(40, 10, 90, 30),
                                        linkedRect(10, 40, 50, 70), linkedRect(60, 45, 95, 71)}};

// gifReduction: the run-wide GIF reduction default the split keeps, as a
// front does; null for one of the split's own.
SplitRequest request(const QString& startDir, const SplitLayout& layout, Format format, int threads,
                     TReductionMethod* gifReduction = nullptr) {
  SplitRequest r;
  r.gifReduction = gifReduction;
  r.picture = picture();
  r.startDir = startDir;
  r.pictureName = QStringLiteral("pic");
  r.format = format;
  r.quality = 75;
  r.layout = layout;
  r.threads = threads;
  return r;
}

// Every entry of the folder, hidden ones (such as a temporary file left
// behind) included.
QStringList entriesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

QStringList fileNames(const QStringList& paths) {
  QStringList names;
  for (const QString& path : paths) names.append(QFileInfo(path).fileName());
  return names;
}

}  // namespace

TEST(SplitThreads, SameFilesAsOneThread) {
  TReductionMethod reduction = TReductionMethod::OptimizedWithSystemColors;
  const struct {
    const char* name;
    const SplitLayout& layout;
  } layouts[] = {{"equal", kEqual}, {"lines", kLines}, {"rects", kRects}};
  for (const auto& layout : layouts) {
    for (Format format : {Format::Jpeg, Format::Bmp, Format::Gif}) {
      SCOPED_TRACE(std::string(layout.name) + " " +
                   pieceExtension(format, LayoutKind::EqualPieces).toStdString());
      QTemporaryDir one;
      QTemporaryDir many;
      const SplitResult a = runSplit(request(one.path(), layout.layout, format, 1, &reduction));
      const SplitResult b = runSplit(request(many.path(), layout.layout, format, 4, &reduction));
      ASSERT_GE(a.files.size(), 15);
      EXPECT_EQ(fileNames(b.files), fileNames(a.files));
      EXPECT_EQ(b.pageLines, a.pageLines);
      for (int i = 0; i < a.files.size() && i < b.files.size(); ++i) {
        EXPECT_EQ(readFile(b.files[i]), readFile(a.files[i])) << a.files[i].toStdString();
      }
      EXPECT_EQ(entriesOf(many.filePath("pic")), entriesOf(one.filePath("pic")));
    }
  }
}

// Custom lines take the run-wide reduction as it is; a GIF split of equal
// pieces switches it for good, one of rectangles too, but only once it has
// a piece to save.
TEST(SplitThreads, GifReductionSwitchesAsInOneThread) {
  TReductionMethod runDefault = TReductionMethod::FixedColorCube;
  const Picture pic = picture();
  PieceJob first;
  first.width = 7;
  first.height = 10;
  auto expected = [&](TReductionMethod method) {
    QByteArray bytes;
    pieceFormat(Format::Gif)
        .encode(kt::raster::WholePicture(pic), first, PieceEncoding{75, method}, bytes);
    return bytes;
  };
  auto linesPiece = [&] {
    QTemporaryDir start;
    runSplit(request(start.path(), kLines, Format::Gif, 4, &runDefault));
    return readFile(start.filePath("pic/pic_1_1.GIF"));
  };

  EXPECT_EQ(linesPiece(), expected(TReductionMethod::FixedColorCube));
  EXPECT_EQ(runDefault, TReductionMethod::FixedColorCube);

  QTemporaryDir start;
  EXPECT_FALSE(runSplit(request(start.path(), RectsLayout{}, Format::Gif, 4, &runDefault))
                   .gifReductionSwitched);
  EXPECT_EQ(runDefault, TReductionMethod::FixedColorCube);
  runSplit(request(start.path(), kEqual, Format::Jpeg, 4, &runDefault));
  EXPECT_EQ(runDefault, TReductionMethod::FixedColorCube);

  EXPECT_TRUE(
      runSplit(request(start.path(), kEqual, Format::Gif, 4, &runDefault)).gifReductionSwitched);
  EXPECT_EQ(runDefault, TReductionMethod::OptimizedWithSystemColors);
  EXPECT_FALSE(
      runSplit(request(start.path(), kRects, Format::Gif, 4, &runDefault)).gifReductionSwitched);
  EXPECT_EQ(linesPiece(), expected(TReductionMethod::OptimizedWithSystemColors));
  EXPECT_NE(expected(TReductionMethod::OptimizedWithSystemColors),
            expected(TReductionMethod::FixedColorCube));
}

// The callback sees every piece saved, in order, and the total.
TEST(SplitThreads, ProgressCountsEveryPiece) {
  for (int threads : {1, 4}) {
    QTemporaryDir start;
    SplitRequest r = request(start.path(), kLines, Format::Jpeg, threads);
    std::vector<std::size_t> seen;
    r.progress = [&](std::size_t saved, std::size_t total) {
      EXPECT_EQ(total, 20u);
      if (seen.empty() || seen.back() != saved) seen.push_back(saved);
      return true;
    };
    runSplit(r);
    std::vector<std::size_t> each;
    for (std::size_t i = seen.front(); i <= 20; ++i) each.push_back(i);
    EXPECT_LE(seen.front(), 1u) << threads;
    EXPECT_EQ(seen, each) << threads;
  }
}

// A cancel after the third piece keeps the three pieces, saves none after
// them, writes no page (the earlier one stays) and leaves no temporary file.
TEST(SplitThreads, CancelKeepsThePiecesSavedBefore) {
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    QTemporaryDir start;
    ASSERT_TRUE(QDir(start.path()).mkdir("pic"));
    kt::test::writeBytes(start.filePath("pic/pic.htm"), "earlier page");
    SplitRequest r = request(start.path(), kLines, Format::Jpeg, threads);
    r.progress = [](std::size_t saved, std::size_t) { return saved < 3; };
    try {
      runSplit(r);
      ADD_FAILURE() << "not cancelled";
    } catch (const SplitCancelled& e) {
      EXPECT_EQ(e.saved(), 3u);
      EXPECT_EQ(e.total(), 20u);
      EXPECT_EQ(std::string(e.what()),
                "The split was cancelled. 3 of 20 pieces were saved in " +
                    QDir::toNativeSeparators(start.filePath("pic")).toStdString() +
                    "; no page was written.");
    }
    EXPECT_EQ(entriesOf(start.filePath("pic")),
              QStringList({"pic.htm", "pic_1_1.jpg", "pic_1_2.jpg", "pic_1_3.jpg"}));
    EXPECT_EQ(readFile(start.filePath("pic/pic.htm")), "earlier page");
  }
}

// A piece in the middle that cannot be encoded (a rectangle piece of too
// many colours for GIF) or saved (a folder in the way) stops the split
// there: the pieces before it are saved, none after it, and no page.
TEST(SplitThreads, FailingPieceInTheMiddle) {
  Picture colourful = picture();
  for (int y = 20; y < 40; ++y) {
    for (int x = 20; x < 40; ++x) colourful.setPixel(x, y, qRgb(x * 6, y * 6, 99));
  }
  struct Case {
    const char* name;
    SplitLayout layout;
    Format format;
    Picture picture;
    const char* blocked;  // a folder made in the piece's place, or null
    QStringList saved;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"colours",
       RectsLayout{{linkedRect(20, 20, 40, 40)}},
       Format::Gif,
       colourful,
       nullptr,
       {"0.gif", "1.gif", "4.gif"},
       "Color table overflow"},
      {"folder in the way",
       EqualLayout{24, 18},
       Format::Jpeg,
       picture(),
       "pic_3_2.jpg",
       {"pic_1_1.jpg", "pic_2_1.jpg", "pic_3_1.jpg", "pic_4_1.jpg", "pic_1_2.jpg", "pic_2_2.jpg"},
       "Cannot create file "},
  };
  for (const Case& c : cases) {
    for (int threads : {1, 4}) {
      SCOPED_TRACE(std::string(c.name) + ", threads " + std::to_string(threads));
      QTemporaryDir start;
      ASSERT_TRUE(QDir(start.path()).mkdir("pic"));
      kt::test::writeBytes(start.filePath("pic/pic.htm"), "earlier page");
      QStringList expected = c.saved;
      expected << "pic.htm";
      if (c.blocked) {
        ASSERT_TRUE(QDir(start.filePath("pic")).mkdir(c.blocked));
        expected << c.blocked;
      }
      SplitRequest r = request(start.path(), c.layout, c.format, threads);
      r.picture = c.picture;
      const std::string error = errorOf(r);
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
      expected.sort();
      EXPECT_EQ(entriesOf(start.filePath("pic")), expected);
      EXPECT_EQ(readFile(start.filePath("pic/pic.htm")), "earlier page");
    }
  }
}

namespace {

// A picture that arrives a few rows at a time: every look at the rows
// copies the next few from the source into the picture, so a piece encoded
// before its rows are there would come out wrong. Optionally reading fails
// after a number of rows.
class TricklingPicture final : public kt::raster::PictureArrival {
 public:
  TricklingPicture(const Picture& source, int rowsPerLook, int failAfter = -1)
      : m_source(source),
        m_picture(source.size(), Picture::Format::Rgb32),
        m_pixels(m_picture.bits()),
        m_rowsPerLook(rowsPerLook),
        m_failAfter(failAfter) {
    m_picture.fill(0xFF000000u);
  }

  // Shares the pixels that the rows are copied into.
  const Picture& picture() const { return m_picture; }

  int rowCount() const override { return m_source.height(); }
  int rowsReady() override {
    const int rows = std::min(m_rows + m_rowsPerLook, rowCount());
    if (m_failAfter >= 0 && rows > m_failAfter) throw kt::Error("the file ends too soon");
    for (; m_rows < rows; ++m_rows) {
      std::memcpy(m_pixels + m_rows * m_picture.bytesPerLine(), m_source.constScanLine(m_rows),
                  static_cast<std::size_t>(m_picture.bytesPerLine()));
    }
    return m_rows;
  }
  void waitForAll() override {
    while (rowsReady() < rowCount()) {
    }
  }

 private:
  Picture m_source;
  Picture m_picture;
  uchar* m_pixels;
  int m_rowsPerLook;
  int m_failAfter;
  int m_rows = 0;
};

}  // namespace

// Pieces of a picture that still arrives are encoded from their rows once
// they are there and saved after the last row: the files are those of the
// whole picture.
TEST(SplitThreads, ArrivingPictureGivesTheSameFiles) {
  TReductionMethod reduction = TReductionMethod::OptimizedWithSystemColors;
  const struct {
    const char* name;
    const SplitLayout& layout;
    Format format;
  } cases[] = {{"equal", kEqual, Format::Jpeg},
               {"lines", kLines, Format::Gif},
               {"rects", kRects, Format::Jpeg}};
  for (const auto& c : cases) {
    for (int threads : {1, 4}) {
      SCOPED_TRACE(std::string(c.name) + ", threads " + std::to_string(threads));
      QTemporaryDir whole;
      QTemporaryDir arriving;
      const SplitResult a =
          runSplit(request(whole.path(), c.layout, c.format, threads, &reduction));
      TricklingPicture trickle(picture(), 3);
      SplitRequest r = request(arriving.path(), c.layout, c.format, threads, &reduction);
      r.picture = trickle.picture();
      r.arrival = &trickle;
      const SplitResult b = runSplit(r);
      EXPECT_EQ(fileNames(b.files), fileNames(a.files));
      for (int i = 0; i < a.files.size() && i < b.files.size(); ++i) {
        EXPECT_EQ(readFile(b.files[i]), readFile(a.files[i])) << a.files[i].toStdString();
      }
    }
  }
}

// A picture that cannot be read to its end fails the split with its error
// and nothing written: no piece, no spacer, no page, and not the output
// folder either when the split made it.
TEST(SplitThreads, ArrivingPictureThatFailsWritesNothing) {
  for (const SplitLayout* layout : {&kEqual, &kRects}) {
    for (int threads : {1, 4}) {
      SCOPED_TRACE(threads);
      QTemporaryDir start;
      TricklingPicture trickle(picture(), 3, 40);
      SplitRequest r = request(start.path(), *layout, Format::Jpeg, threads);
      r.picture = trickle.picture();
      r.arrival = &trickle;
      EXPECT_EQ(errorOf(r), "the file ends too soon");
      EXPECT_TRUE(entriesOf(start.path()).isEmpty());

      ASSERT_TRUE(QDir(start.path()).mkdir("pic"));
      kt::test::writeBytes(start.filePath("pic/pic.htm"), "earlier page");
      TricklingPicture again(picture(), 3, 40);
      r.picture = again.picture();
      r.arrival = &again;
      EXPECT_EQ(errorOf(r), "the file ends too soon");
      EXPECT_EQ(entriesOf(start.filePath("pic")), QStringList{"pic.htm"});
    }
  }
}
