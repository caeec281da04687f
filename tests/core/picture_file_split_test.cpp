// One picture file split as tilvara-split and each picture of a batch split
// it: lossless pieces or their fallback, the damage of a picture read in
// part, --strict and --no-clobber, and the order of the warnings.
#include "split/picture_file_split.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/error.h"
#include "rect_fixture.h"

namespace kt::split {
namespace {

// Runs splitPictureFile on 13 x 9 pictures and checks the exact text and order of what it reports,
// and the files it leaves. The first test drives a table of cases through one loop: a case either
// writes its page and returns its warnings, or throws its failure and leaves the output folder
// empty. The layout reaches the split through a callback that is given the picture's size and may
// add warnings of its own. The second test puts a file where a piece would go and expects a
// refusal that changes nothing.
const QString kBmp = QStringLiteral(KT_TEST_DATA_DIR "/pictures/f-24.bmp");  // 13 x 9
const QString kJpeg = QStringLiteral(KT_TEST_DATA_DIR "/pictures/f.jpg");    // 13 x 9
const QString kLayoutWarning = QStringLiteral("a warning of the layout");

// f-24.bmp without its last two rows.
QString damagedBmp(const QTemporaryDir& dir) {
  QFile whole(kBmp);
  EXPECT_TRUE(whole.open(QIODevice::ReadOnly));
  const QString path = dir.filePath(QStringLiteral("cut.bmp"));
  QFile cut(path);
  EXPECT_TRUE(cut.open(QIODevice::WriteOnly));
  // A row of 13 pixels takes 39 bytes, padded to 40. Cutting 44 bytes therefore removes one row
  // and the end of another, which leaves 7 whole rows of 9, the count in the expected damage text.
  cut.write(whole.readAll().chopped(44));
  // The destructor of the local file flushes and closes it on return, so the caller finds the
  // bytes on disk.
  return path;
}

TEST(PictureFileSplit, LosslessFallbackDamageAndTheOrderOfWarnings) {
  QTemporaryDir dir;
  const QString damaged = damagedBmp(dir);
  const QString damage = QStringLiteral(
                             "Only part of the picture \"%1\" could be read: the file ends after 7 "
                             "of its 9 rows. The rest of it is black.")
                             .arg(damaged);
  const QString notJpeg = QStringLiteral(
                              "%1 is not a JPEG file; lossless JPEG pieces are cut from a JPEG "
                              "picture's own data.")
                              .arg(damaged);
  const QString offGrid = QStringLiteral(
      "Lossless JPEG pieces need every cut on the picture's 16 × 16 block grid, and the cut at x "
      "= 5 is off it.");
  // Begins with a space because it is appended to the reason for the fallback.
  const QString fallback = QStringLiteral(" The pieces were compressed again at quality 50.");
  // One piece of the picture's full size: with no cut inside the picture, nothing can be off the
  // block grid.
  const SplitLayout whole = EqualLayout{13, 9};
  // The line y5 is the cut that the expected message calls x = 5, which is no multiple of 16.
  const SplitLayout offGridLines = LinesLayout{{QStringLiteral("y5")}};
  const SplitLayout withMouseOver =
      RectsLayout{{kt::test::rect(2, 2, 8, 6, {}, {}, QStringLiteral("over.gif"))}};
  struct Case {
    const char* name;
    QString picture;
    SplitLayout layout;
    bool lossless = false;
    // Turns a refused lossless split into a warning with the fallback text; without it the same
    // reason is the failure.
    bool automatic = false;
    bool strict = false;
    PageStyle page = PageStyle::Classic;
    QStringList warnings = {};  // when written
    QString failure = {};       // else
  };
  // A picture that is not a JPEG is found out before the layout is asked for, so that fallback
  // warning precedes the layout's. An off-grid cut is known only once the layout exists, so there
  // it follows.
  const Case cases[] = {
      {.name = "picture", .picture = kBmp, .layout = whole, .warnings = {kLayoutWarning}},
      {.name = "damaged picture, a lossless fallback, the layout's and the page's warnings",
       .picture = damaged,
       .layout = withMouseOver,
       .lossless = true,
       .automatic = true,
       .page = PageStyle::Email,
       .warnings = {damage, notJpeg + fallback, kLayoutWarning,
                    QStringLiteral("The e-mail page shows no mouse-over images (mail clients run "
                                   "no script); left out: those of rectangle 1.")}},
      {.name = "not a JPEG file",
       .picture = damaged,
       .layout = whole,
       .lossless = true,
       .failure = notJpeg},
      {.name = "damaged, strict",
       .picture = damaged,
       .layout = whole,
       .strict = true,
       .failure = damage},
      {.name = "lossless on the grid",
       .picture = kJpeg,
       .layout = whole,
       .lossless = true,
       .warnings = {kLayoutWarning}},
      {.name = "lossless off the grid",
       .picture = kJpeg,
       .layout = offGridLines,
       .lossless = true,
       .failure = offGrid},
      {.name = "lossless off the grid, automatic",
       .picture = kJpeg,
       .layout = offGridLines,
       .lossless = true,
       .automatic = true,
       .warnings = {kLayoutWarning, offGrid + fallback}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder for each case, apart from the one holding the damaged picture, so that the
    // check for an empty folder sees this case's output alone.
    QTemporaryDir out;
    SplitRequest request;
    request.startDir = out.path();
    request.quality = 50;
    request.lossless = c.lossless;
    request.page = c.page;
    PictureFileOptions options;
    options.losslessAutomatic = c.automatic;
    options.strict = c.strict;
    QSize laidOut;
    const PictureLayoutFor layoutFor = [&](QSize size, QStringList& warnings) {
      laidOut = size;
      warnings << kLayoutWarning;
      return c.layout;
    };
    try {
      const PictureFileResult result = splitPictureFile(c.picture, request, layoutFor, options);
      EXPECT_EQ(result.warnings.join(u'\n').toStdString(), c.warnings.join(u'\n').toStdString());
      // The layout gets the full size even for the damaged picture, of which only 7 rows were
      // read.
      EXPECT_EQ(laidOut, QSize(13, 9));
      EXPECT_TRUE(QFile::exists(result.split.pagePath));
      // Catches a case that should have failed but was written.
      EXPECT_TRUE(c.failure.isEmpty());
    } catch (const std::exception& e) {
      // A case meant to be written has an empty failure, so an unexpected exception shows up here
      // with its message.
      EXPECT_EQ(kt::userMessage(e), c.failure.toStdString());
      EXPECT_TRUE(QDir(out.path()).isEmpty());
    }
  }
}

// --no-clobber: a split that would replace a file refuses with its name
// and leaves it as it was.
TEST(PictureFileSplit, NoClobberRefusesAndLeavesTheEarlierFile) {
  QTemporaryDir out;
  const QString earlier = out.filePath(QStringLiteral("f-24/f-24_1_1.jpg"));
  ASSERT_TRUE(QDir().mkpath(out.filePath(QStringLiteral("f-24"))));
  QFile file(earlier);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("earlier");
  // Closing flushes the text before the split runs and lets the same object be opened again for
  // reading below.
  file.close();
  SplitRequest request;
  request.startDir = out.path();
  PictureFileOptions options;
  options.noClobber = true;
  const auto whole = [](QSize size, QStringList&) -> SplitLayout {
    return EqualLayout{size.width(), size.height()};
  };
  try {
    splitPictureFile(kBmp, request, whole, options);
    ADD_FAILURE() << "replaced " << earlier.toStdString();
  } catch (const kt::Error& e) {
    EXPECT_EQ(kt::userMessage(e), "The file " + earlier.toStdString() +
                                      " exists already (--no-clobber: nothing was written)");
  }
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("earlier"));
  // The earlier file is still the only one in the folder, so the refusal came without leaving
  // other pieces beside it.
  EXPECT_EQ(QDir(out.filePath(QStringLiteral("f-24"))).entryList(QDir::Files),
            QStringList{QStringLiteral("f-24_1_1.jpg")});
}

}  // namespace
}  // namespace kt::split
