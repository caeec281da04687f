// tilvara-split over the output folder of an earlier split: it replaces the
// files as always, and with --no-clobber refuses before writing anything.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "split_tool_run.h"

namespace {

using kt::test::runSplitTool;
using kt::test::ToolRun;

QByteArray contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void put(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

}  // namespace

// The 13 x 9 picture in 13 x 3 pieces: f-24_1_1 to f-24_1_3 and the page.
// The earlier split left f-24_1_2.jpg and f-24.htm.
TEST(SplitToolNoClobber, RefusesNamingTheFirstFileOrReplacesWithout) {
  const QString picture = QStringLiteral(KT_TEST_DATA_DIR "/pictures/f-24.bmp");
  QTemporaryDir dir;
  const QString folder = dir.filePath(QStringLiteral("f-24"));
  ASSERT_TRUE(QDir().mkpath(folder));
  put(folder + QStringLiteral("/f-24_1_2.jpg"), "earlier");
  put(folder + QStringLiteral("/f-24.htm"), "earlier");
  const QStringList args{QStringLiteral("--piece"), QStringLiteral("13x3"), QStringLiteral("--out"),
                         dir.path(), picture};

  const ToolRun refused = runSplitTool(QStringList{QStringLiteral("--no-clobber")} + args);
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.err.trimmed(),
            QStringLiteral("tilvara-split: The file %1 exists already (--no-clobber: nothing "
                           "was written)")
                .arg(QDir::toNativeSeparators(folder + QStringLiteral("/f-24_1_2.jpg"))));
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
            (QStringList{"f-24.htm", "f-24_1_2.jpg"}));
  EXPECT_EQ(contents(folder + QStringLiteral("/f-24_1_2.jpg")), "earlier");

  const ToolRun replaced = runSplitTool(args);
  ASSERT_EQ(replaced.code, 0) << replaced.err.toStdString();
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
            (QStringList{"f-24.htm", "f-24_1_1.jpg", "f-24_1_2.jpg", "f-24_1_3.jpg"}));
  EXPECT_TRUE(contents(folder + QStringLiteral("/f-24_1_2.jpg")).startsWith("\xFF\xD8"));

  // Nothing there to replace: --no-clobber writes as usual.
  const QTemporaryDir fresh;
  const ToolRun first = runSplitTool(
      {QStringLiteral("--no-clobber"), QStringLiteral("--out"), fresh.path(), picture});
  ASSERT_EQ(first.code, 0) << first.err.toStdString();
  EXPECT_TRUE(QFile::exists(fresh.filePath(QStringLiteral("f-24/f-24_1_1.jpg"))));
}
