// tilvara-split --report: a JSON line for each picture, every field checked
// against the files on disk.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <vector>

#include "split_tool_run.h"

namespace {

using kt::test::runSplitTool;
using kt::test::ToolRun;

// The suffix of the path picks the image format, as QImage::save does without a format argument. A
// failed save marks the test failed, yet the path is still returned, so the call can stand in a
// declaration.
QString writePicture(const QString& path, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    // The divisions are whole-number ones, so the picture is made of flat 8 by 8 blocks. At width
    // 70 the last column has red 69 / 8 * 30 = 240, and at height 100 the last row has green 99 /
    // 8 * 20 = 240, so both stay below 256.
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x / 8 * 30, y / 8 * 20, 80));
  }
  EXPECT_TRUE(image.save(path)) << path.toStdString();
  return path;
}

// The file is closed when the function returns, so the bytes are on disk before the tool is
// started on them.
QString writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  return path;
}

// What the schema of docs/report.schema.json finds wrong with a report, as
// the judges' checker (python3-jsonschema) names it; empty when nothing.
QString schemaFaults(const QByteArray& text) {
  QProcess checker;
  checker.start(QStringLiteral("/usr/bin/python3"),
                {QDir(QStringLiteral(KT_TEST_DATA_DIR)).filePath("../judges/report_check.py"),
                 QStringLiteral("--schema-only"), QStringLiteral("-")});
  // A checker that cannot run counts as a fault, so a machine without python3 fails these tests
  // instead of skipping the schema.
  if (!checker.waitForStarted(30000)) return QStringLiteral("python3 cannot be started");
  checker.write(text);
  // Closing the channel gives the checker its end of input; a reader waiting for more would
  // otherwise run into the timeout below.
  checker.closeWriteChannel();
  if (!checker.waitForFinished(60000)) return QStringLiteral("the schema check did not finish");
  // The exit code means something only after a normal exit, so both are asked.
  if (checker.exitStatus() == QProcess::NormalExit && checker.exitCode() == 0) return {};
  return QString::fromUtf8(checker.readAllStandardOutput() + checker.readAllStandardError());
}

// Every line of the report as a JSON object; the report holds to its schema.
std::vector<QJsonObject> reportLines(const QByteArray& text) {
  // Only EXPECT can be used here, since a gtest ASSERT needs a function returning void. A faulty
  // line therefore still adds an object, an empty one if need be, and the callers' line counts
  // stay right.
  EXPECT_EQ(schemaFaults(text), QString()) << text.toStdString();
  std::vector<QJsonObject> lines;
  EXPECT_TRUE(text.isEmpty() || text.endsWith('\n'));
  for (const QByteArray& line : text.split('\n')) {
    // Text ending in a newline splits into one part too many: "a\nb\n" gives "a", "b" and an empty
    // part.
    if (line.isEmpty()) continue;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    EXPECT_TRUE(document.isObject()) << line.toStdString();
    lines.push_back(document.object());
  }
  return lines;
}

// Paths are made absolute because expectWritten compares them as strings with those in the report.
QSet<QString> filesUnder(const QString& folder) {
  QSet<QString> files;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files.insert(QFileInfo(it.next()).absoluteFilePath());
  return files;
}

const QStringList kFields = {"picture", "width",    "height", "folder",  "page",
                             "files",   "warnings", "error",  "seconds", "status"};

// A written picture's line against the disk: every file of its folder is
// listed once, with its bytes and pixel size; the page with none.
void expectWritten(const QJsonObject& line, const QString& picture, QSize size, bool writesPage,
                   int status) {
  SCOPED_TRACE(picture.toStdString());
  const QStringList keys = line.keys();
  // Compared as sets, so the order is free but a missing or additional field fails. A new report
  // field has to be added to kFields too.
  EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()), QSet<QString>(kFields.begin(), kFields.end()));
  EXPECT_EQ(line["picture"].toString(), picture);
  EXPECT_EQ(line["width"].toInt(-1), size.width());
  EXPECT_EQ(line["height"].toInt(-1), size.height());
  EXPECT_TRUE(line["error"].isNull());
  EXPECT_TRUE(line["warnings"].isArray());
  // The default of -1 stands for a missing or non-numeric value; with the usual default of 0, an
  // absent status would pass as success.
  EXPECT_EQ(line["status"].toInt(-1), status);
  EXPECT_GE(line["seconds"].toDouble(-1), 0.0);
  EXPECT_LT(line["seconds"].toDouble(-1), 120.0);
  const QString folder = line["folder"].toString();
  // An ASSERT leaves only this function; the calling test goes on with its next check.
  ASSERT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
  EXPECT_EQ(QFileInfo(folder).fileName(), QFileInfo(picture).completeBaseName());
  const QString page = QDir(folder).filePath(QFileInfo(picture).completeBaseName() + ".htm");
  if (writesPage) {
    EXPECT_EQ(line["page"].toString(), page);
  } else {
    // A missing field reads as undefined, which is not null, so the field has to be there and hold
    // null.
    EXPECT_TRUE(line["page"].isNull());
  }
  QSet<QString> listed;
  for (const QJsonValue& value : line["files"].toArray()) {
    const QJsonObject file = value.toObject();
    const QString path = file["path"].toString();
    SCOPED_TRACE(path.toStdString());
    // Asked before the insert, because the set would silently swallow a path listed twice.
    EXPECT_FALSE(listed.contains(path));
    listed.insert(path);
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(file["bytes"].toInteger(-1), QFileInfo(path).size());
    // The page is not an image, so it must be passed over before the image reader is tried on it.
    if (path == page) {
      EXPECT_TRUE(file["width"].isNull());
      EXPECT_TRUE(file["height"].isNull());
      continue;
    }
    QImageReader reader(path);
    const QSize pixels = reader.size();
    ASSERT_TRUE(pixels.isValid()) << reader.errorString().toStdString();
    EXPECT_EQ(file["width"].toInt(-1), pixels.width());
    EXPECT_EQ(file["height"].toInt(-1), pixels.height());
  }
  EXPECT_EQ(listed.contains(page), writesPage);
  // Equality works both ways: a file on disk that the report leaves out fails just as a listed one
  // that is not there.
  EXPECT_EQ(listed, filesUnder(folder));
}

// One picture in every kind of output: the same fields whatever the page
// style and format, on standard output alone, with no folder line.
TEST(SplitReport, OnePictureToStandardOutput) {
  QTemporaryDir dir;
  const QString picture = writePicture(dir.filePath(QStringLiteral("pic.bmp")), 70, 45);
  // Two rectangles, (2,2) to (30,20) and (30,20) to (70,45), the second ending at the picture's
  // far corner.
  const QString rects =
      writeFile(dir.filePath(QStringLiteral("cut.tvr")),
                "[General]\r\nSplitNr=2\r\n[Split]\r\n1x1=2\r\n1y1=2\r\n1x2=30\r\n1y2=20\r\n"
                "2x1=30\r\n2y1=20\r\n2x2=70\r\n2y2=45\r\n");
  struct Case {
    QStringList args;
    bool writesPage;
  };
  // 30x20 does not divide 70x45 (10 columns and 5 rows are left over), hence --remainder. The bmp
  // case is the one that expects no page.
  const std::vector<Case> cases = {
      {{"--piece", "30x20", "--remainder"}, true},
      {{"--grid", "3x2", "--format", "png", "--page", "responsive"}, true},
      {{"--layout", "rects", "--rects", rects, "--format", "gif"}, true},
      {{"--layout", "rects", "--rects", rects, "--page", "map"}, true},
      {{"--grid", "2x2", "--format", "bmp"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    const QString out = dir.filePath(QStringLiteral("out"));
    // Files of the case before would otherwise be found on disk without being in this report.
    QDir(out).removeRecursively();
    const ToolRun r =
        runSplitTool(c.args + QStringList{"--out", out, "--quiet", "--report", "-", picture});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString());
    const std::vector<QJsonObject> lines = reportLines(r.out.toUtf8());
    ASSERT_EQ(lines.size(), 1U) << r.out.toStdString();
    expectWritten(lines[0], picture, QSize(70, 45), c.writesPage, 0);
  }
}

// Several pictures, one of them broken: a line each in the order given
// whatever --jobs, the failure with its error, and the folders still
// printed when the report goes to a file.
TEST(SplitReport, SeveralPicturesOneFailingToAFile) {
  QTemporaryDir dir;
  const QString first = writePicture(dir.filePath(QStringLiteral("first.png")), 64, 48);
  const QString broken = writeFile(dir.filePath(QStringLiteral("broken.bmp")), "BM no bitmap");
  const QString third = writePicture(dir.filePath(QStringLiteral("third.jpg")), 40, 100);
  const QString out = dir.filePath(QStringLiteral("out"));
  // Three jobs allow one for each picture, so the order of the lines is tested with the pictures
  // running side by side.
  for (const char* jobs : {"1", "3"}) {
    SCOPED_TRACE(jobs);
    QDir(out).removeRecursively();
    // Both rounds use the same report path, so the second must replace the first's lines;
    // appending would give six.
    const QString report = dir.filePath(QStringLiteral("report.jsonl"));
    const ToolRun r = runSplitTool({"--piece", "16x16", "--remainder", "--jobs", jobs, "--out", out,
                                    "--report", report, first, broken, third});
    // One failed picture makes the whole run exit with 1, although the other two are written and
    // have status 0.
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    EXPECT_EQ(r.out, QDir::toNativeSeparators(out + "/first") + "\n" +
                         QDir::toNativeSeparators(out + "/third") + "\n");
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::vector<QJsonObject> lines = reportLines(file.readAll());
    ASSERT_EQ(lines.size(), 3U);
    expectWritten(lines[0], first, QSize(64, 48), true, 0);
    expectWritten(lines[2], third, QSize(40, 100), true, 0);
    const QJsonObject& failed = lines[1];
    EXPECT_EQ(failed["picture"].toString(), broken);
    EXPECT_TRUE(failed["width"].isNull());
    EXPECT_TRUE(failed["height"].isNull());
    EXPECT_TRUE(failed["folder"].isNull());
    EXPECT_TRUE(failed["page"].isNull());
    EXPECT_EQ(failed["files"].toArray().size(), 0);
    EXPECT_EQ(failed["status"].toInt(-1), 1);
    EXPECT_GE(failed["seconds"].toDouble(-1), 0.0);
    EXPECT_TRUE(r.err.contains(failed["error"].toString())) << r.err.toStdString();
    // Needed beside the check above, since any text contains the empty string.
    EXPECT_FALSE(failed["error"].toString().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(out + "/broken"));
  }
}

// A failing single picture still gets its line, with the size it was read
// at; a picture written with a warning reports exit status 2; a report
// that cannot be written fails before anything is split.
TEST(SplitReport, FailureWarningAndUnwritableReport) {
  QTemporaryDir dir;
  const QString picture = writePicture(dir.filePath(QStringLiteral("odd.bmp")), 50, 30);
  const QString out = dir.filePath(QStringLiteral("out"));

  // 50 = 7 * 7 + 1 and 30 = 4 * 7 + 2, so without --remainder the split is refused, after the
  // picture's size is known.
  ToolRun r = runSplitTool({"--piece", "7x7", "--out", out, "--report", "-", picture});
  EXPECT_EQ(r.code, 1);
  std::vector<QJsonObject> lines = reportLines(r.out.toUtf8());
  ASSERT_EQ(lines.size(), 1U) << r.out.toStdString();
  EXPECT_EQ(lines[0]["picture"].toString(), picture);
  EXPECT_EQ(lines[0]["width"].toInt(-1), 50);
  EXPECT_EQ(lines[0]["height"].toInt(-1), 30);
  EXPECT_TRUE(lines[0]["error"].toString().contains(QLatin1String("does not divide")));
  EXPECT_EQ(lines[0]["status"].toInt(-1), 1);
  EXPECT_EQ(lines[0]["files"].toArray().size(), 0);

  // The e-mail page leaves the rollover out, with a warning.
  const QString rects = writeFile(dir.filePath(QStringLiteral("cut.tvr")),
                                  "[General]\r\nSplitNr=1\r\n[Split]\r\n1x1=0\r\n1y1=0\r\n1x2="
                                  "10\r\n1y2=10\r\n1MOImg=over.gif\r\n");
  r = runSplitTool({"--layout", "rects", "--rects", rects, "--page", "email", "--out", out,
                    "--report", "-", picture});
  lines = reportLines(r.out.toUtf8());
  ASSERT_EQ(lines.size(), 1U) << r.out.toStdString();
  EXPECT_EQ(r.code, 2) << r.err.toStdString();
  // The output folder is not cleared after the failed run, so a stray file from it would show up
  // here as unlisted.
  expectWritten(lines[0], picture, QSize(50, 30), true, 2);
  ASSERT_EQ(lines[0]["warnings"].toArray().size(), 1);
  EXPECT_TRUE(r.err.contains(lines[0]["warnings"][0].toString())) << r.err.toStdString();

  // A folder no earlier run has used, so that its absence proves nothing was started.
  const QString other = dir.filePath(QStringLiteral("other"));
  r = runSplitTool({"--out", other, "--report", dir.filePath("no/such/folder/r.jsonl"), picture});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains(QLatin1String("--report"))) << r.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(other));
}

}  // namespace
