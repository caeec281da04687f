// The files an earlier split left in the output folder: which a new split
// replaces, which it leaves stale, and which are none of its business.
#include "split/earlier_split.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "gif/gif_settings.h"
#include "split_test_support.h"

using namespace kt::split;
using namespace kt::split::testing;

namespace {

SplitRequest request(const QString& startDir, QSize size, SplitLayout layout,
                     Format format = Format::Jpeg, PageStyle page = PageStyle::Classic,
                     const QString& name = "pic") {
  SplitRequest r;
  r.picture = patternPicture(size.width(), size.height());
  r.startDir = startDir;
  r.pictureName = name;
  r.format = format;
  r.quality = 75;
  r.page = page;
  r.layout = std::move(layout);
  return r;
}

QStringList names(const QStringList& paths) {
  QStringList out;
  for (const QString& path : paths) out << QFileInfo(path).fileName();
  return out;
}

// Sorted and joined, so that a failure reads as names.
std::string sorted(QStringList list) {
  list.sort();
  return list.join(' ').toStdString();
}

// Rectangle 1 strictly inside a 30 by 20 picture: cells 1, 4, 5, 6, 7.
RectsLayout oneRectangle() {
  kt::workspace::TMRect r{};
  r.x1 = 10;
  r.y1 = 5;
  r.x2 = 20;
  r.y2 = 15;
  r.url = "next.htm";
  return RectsLayout{{r}};
}

std::string errorOfRefusal(const SplitRequest& r) {
  try {
    refuseToReplace(r);
  } catch (const kt::Error& e) {
    return e.what();
  }
  return "no error";
}

QStringList gridNames(const QString& name, int columns, int rows, const QString& ext) {
  QStringList out;
  for (int c = 1; c <= columns; ++c) {
    for (int r = 1; r <= rows; ++r)
      out << QStringLiteral("%1_%2_%3%4").arg(name).arg(c).arg(r).arg(ext);
  }
  return out;
}

}  // namespace

// The plan lists exactly the files the split then writes, in the same
// order, and writes nothing itself: not even the output folder, nor does
// it switch the run's GIF reduction.
TEST(EarlierSplit, PlanListsTheFilesTheSplitWrites) {
  const std::vector<SplitRequest> cases = {
      request({}, {12, 8}, EqualLayout{4, 4}),
      request({}, {12, 8}, LinesLayout{{"x3", "y5", "y5"}}, Format::Gif),
      request({}, {30, 20}, oneRectangle(), Format::Bmp),
      request({}, {30, 20}, oneRectangle(), Format::Gif),
      request({}, {30, 20}, oneRectangle(), Format::Jpeg, PageStyle::Email),
      request({}, {30, 20}, oneRectangle(), Format{"png"}, PageStyle::Map),
      request({}, {12, 8}, EqualLayout{6, 4}, Format{"webp"}, PageStyle::Responsive),
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    QTemporaryDir start;
    SplitRequest r = cases[i];
    r.startDir = start.path();
    kt::gif::TReductionMethod reduction = kt::gif::TReductionMethod::FixedColorCube;
    r.gifReduction = &reduction;
    const SplitResult plan = planSplit(r);
    EXPECT_FALSE(QFileInfo::exists(start.filePath("pic")));
    EXPECT_EQ(reduction, kt::gif::TReductionMethod::FixedColorCube);
    const SplitResult written = runSplit(r);
    EXPECT_EQ(plan.outputFolder, written.outputFolder);
    EXPECT_EQ(plan.files.join(QLatin1Char(' ')).toStdString(),
              written.files.join(QLatin1Char(' ')).toStdString());
    EXPECT_EQ(plan.pagePath, written.pagePath);
  }
}

// Which files of a folder a new split replaces, leaves stale or leaves
// alone. A stale file is of the new split's own name pattern and piece
// extension and not written by it; a user's files, pieces of another
// format, names of a pattern with leading zeros, links and folders stay.
TEST(EarlierSplit, ReplacedStaleAndLeftAlone) {
  struct Case {
    const char* what;
    SplitRequest request;
    QStringList there;
    QStringList replaced;
    QStringList stale;
  };
  const QStringList user = {"notes.txt", "photo.jpg"};
  const QStringList earlier4x4 = gridNames("pic", 4, 4, ".jpg") + QStringList{"pic.htm"};
  std::vector<Case> cases = {
      {"3x3 over an earlier 4x4", request({}, {12, 12}, EqualLayout{4, 4}),
       earlier4x4 + user +
           QStringList{"pic.jpg", "pic_1_1.bmp", "pic_2_2.GIF", "pic_01_1.jpg", "pic_0_1.jpg",
                       "other_1_1.jpg", "pic_1_1.jpg.bak", "3.jpg", "pic_1_1-1.jpg"},
       QStringList(),
       QStringList{"pic_1_1-1.jpg", "pic_1_4.jpg", "pic_2_4.jpg", "pic_3_4.jpg", "pic_4_1.jpg",
                   "pic_4_2.jpg", "pic_4_3.jpg", "pic_4_4.jpg"}},
      {"custom lines in GIF keep the JPEG pieces",
       request({}, {12, 8}, LinesLayout{{"x4"}}, Format::Gif),
       {"pic_1_1.GIF", "pic_1_3.GIF", "pic_3_1.gif", "pic_1_1.jpg", "pic.htm"},
       {"pic_1_1.GIF", "pic.htm"},
       {"pic_1_3.GIF"}},
      {"rectangle cells, the spacer and e-mail parts",
       request({}, {30, 20}, oneRectangle()),
       {"0.jpg", "1.jpg", "2.jpg", "3.jpg", "5.jpg", "9.jpg", "12.jpg", "7-1.jpg", "01.jpg",
        "0.gif", "pic_1_1.jpg", "pic.htm"},
       {"0.jpg", "1.jpg", "5.jpg", "pic.htm"},
       {"12.jpg", "2.jpg", "3.jpg", "7-1.jpg", "9.jpg"}},
      {"the image-map page replaces its two files only",
       request({}, {30, 20}, oneRectangle(), Format::Jpeg, PageStyle::Map),
       {"pic.jpg", "pic.htm", "1.jpg", "pic_1_1.jpg"},
       {"pic.jpg", "pic.htm"},
       {}},
      {"BMP writes no page and leaves the earlier one",
       request({}, {12, 8}, EqualLayout{12, 8}, Format::Bmp),
       {"pic.htm", "pic_1_1.jpg", "pic_1_1.bmp", "pic_2_1.bmp"},
       {"pic_1_1.bmp"},
       {"pic_2_1.bmp"}},
      {"a picture name is matched as text",
       request({}, {12, 8}, EqualLayout{12, 8}, Format::Jpeg, PageStyle::Classic, "a.b+"),
       {"a.b+_2_1.jpg", "aXb+_2_1.jpg", "a.bb_2_1.jpg"},
       {},
       {"a.b+_2_1.jpg"}},
  };
  cases[0].replaced = gridNames("pic", 3, 3, ".jpg") + QStringList{"pic.htm"};
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir start;
    c.request.startDir = start.path();
    const QDir folder(start.filePath(c.request.pictureName));
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    for (const QString& name : c.there) ASSERT_TRUE(writeFile(folder.filePath(name), "x"));
    // Neither a folder nor a link of a piece's name is a stale file.
    ASSERT_TRUE(folder.mkdir(c.request.pictureName + "_9_9.jpg"));
    ASSERT_TRUE(QFile::link(folder.filePath("notes.txt"), folder.filePath("99.jpg")));

    const EarlierSplit earlier = findEarlierSplit(c.request);
    EXPECT_EQ(earlier.folder, folder.path());
    EXPECT_EQ(sorted(names(earlier.replaced)), sorted(c.replaced));
    EXPECT_EQ(sorted(names(earlier.stale)), sorted(c.stale));
    EXPECT_EQ(earlier.found(), !c.replaced.isEmpty() || !c.stale.isEmpty());

    removeStaleFiles(earlier);
    QStringList left = c.there;
    for (const QString& name : c.stale) left.removeOne(name);
    left << c.request.pictureName + "_9_9.jpg"
         << "99.jpg";
    EXPECT_EQ(sorted(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)),
              sorted(left));
  }
}

// The replaced files in the split's order (the first is what --no-clobber
// names), and nothing found where there is no output folder yet.
TEST(EarlierSplit, ReplacedInTheSplitsOrderAndNoFolder) {
  QTemporaryDir start;
  SplitRequest r = request(start.path(), {12, 8}, EqualLayout{6, 4});
  EXPECT_FALSE(findEarlierSplit(r).found());
  EXPECT_EQ(errorOfRefusal(r), "no error");
  ASSERT_TRUE(QDir(start.path()).mkdir("pic"));
  EXPECT_FALSE(findEarlierSplit(r).found());
  for (const char* name : {"pic.htm", "pic_2_2.jpg", "pic_1_2.jpg"}) {
    ASSERT_TRUE(writeFile(start.filePath(QStringLiteral("pic/") + name), "x"));
  }
  const EarlierSplit earlier = findEarlierSplit(r);
  EXPECT_EQ(names(earlier.replaced).join(' '), "pic_1_2.jpg pic_2_2.jpg pic.htm");
  EXPECT_EQ(errorOfRefusal(r),
            "The file " +
                QDir::toNativeSeparators(start.filePath("pic/pic_1_2.jpg")).toStdString() +
                " exists already");
}

// The one question before several pictures are split: how many pictures'
// folders hold earlier files, the first three by name, the files in all.
TEST(EarlierSplit, ReplaceSeveralQuestion) {
  auto earlier = [](const QString& folder, qsizetype replaced, qsizetype stale) {
    EarlierSplit e;
    e.folder = folder;
    for (qsizetype i = 0; i < replaced; ++i) e.replaced << folder + QStringLiteral("/r%1").arg(i);
    for (qsizetype i = 0; i < stale; ++i) e.stale << folder + QStringLiteral("/s%1").arg(i);
    return e;
  };
  const EarlierSplit nothing = earlier("/out/none", 0, 0);
  const struct {
    const char* name;
    std::vector<EarlierSplit> earlier;
    const char* question;
  } cases[] = {
      {"one, replaced only",
       {nothing, earlier("/out/a", 3, 0), nothing},
       "The folder of 1 picture holds the files of an earlier split:\n    /out/a\n"
       "3 file(s) will be replaced; other files stay.\nReplace them?"},
      {"two, with stale pieces",
       {earlier("/out/a", 5, 0), earlier("/out/b", 0, 2)},
       "The folders of 2 pictures hold the files of earlier splits:\n    /out/a\n    /out/b\n"
       "5 file(s) will be replaced and 2 piece(s) that these splits do not make will be "
       "removed; other files stay.\nReplace them?"},
      {"five: three named",
       {earlier("/out/a", 1, 1), earlier("/out/b", 1, 0), nothing, earlier("/out/c", 2, 0),
        earlier("/out/d", 1, 0), earlier("/out/e", 1, 4)},
       "The folders of 5 pictures hold the files of earlier splits:\n    /out/a\n    /out/b\n"
       "    /out/c\n    and 2 more\n6 file(s) will be replaced and 5 piece(s) that these "
       "splits do not make will be removed; other files stay.\nReplace them?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(replaceSeveralQuestion(c.earlier).toStdString(), c.question);
  }
}
