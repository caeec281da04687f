// The README's command-line examples, run as written on a photo whose sides
// are not multiples of 100, and its exit statuses, formats and page styles
// against tilvara-split's --help.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "cli/option_values.h"
#include "cli/split_options.h"
#include "pages/page_style.h"

namespace {

QString readme() {
  QFile file(QStringLiteral(KT_TEST_DATA_DIR "/../../README.md"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return QString::fromUtf8(file.readAll());
}

// The lines of the code block between "<!-- NAME" and "<!-- /NAME -->".
QStringList blockLines(const QString& text, const QString& name) {
  const qsizetype start = text.indexOf(QStringLiteral("<!-- ") + name);
  const qsizetype end = text.indexOf(QStringLiteral("<!-- /") + name + QStringLiteral(" -->"));
  if (start < 0 || end < start) return {};
  const QString block = text.mid(start, end - start);
  const qsizetype open = block.indexOf(QStringLiteral("```\n"));
  const qsizetype close = block.lastIndexOf(QStringLiteral("\n```"));
  if (open < 0 || close <= open) return {};
  return block.mid(open + 4, close - open - 4).split(u'\n');
}

// An ordinary photo of 1023 x 767 pixels: gradients and shapes, stored as
// JPEG at quality 90.
void makePhoto(const QString& path) {
  QImage photo(1023, 767, QImage::Format_RGB32);
  QPainter painter(&photo);
  QLinearGradient sky(0, 0, 1023, 767);
  sky.setColorAt(0, QColor(40, 90, 200));
  sky.setColorAt(1, QColor(250, 200, 120));
  painter.fillRect(photo.rect(), sky);
  painter.setBrush(QColor(30, 120, 40));
  painter.drawEllipse(QPoint(600, 700), 500, 200);
  painter.end();
  ASSERT_TRUE(photo.save(path, "JPEG", 90));
}

// Each example runs in a folder of its own that holds the photo and
// build/tilvara-split, through the shell as a user types it; it exits as
// its comment says (0 unless "exit status N") and writes the files the
// comment names.
TEST(ReadmeExamples, RunAsWritten) {
  const QStringList lines = blockLines(readme(), QStringLiteral("readme-examples"));
  ASSERT_FALSE(lines.isEmpty()) << "no readme-examples block in README.md";
  QTemporaryDir photoDir;
  const QString photo = photoDir.filePath(QStringLiteral("photo.jpg"));
  makePhoto(photo);
  const QRegularExpression named(
      QStringLiteral(R"([\w.-]+(?:/[\w.-]+)*/[\w.-]+\.(?:htm|jpg|png|gif|bmp|webp)\b)"));
  const QRegularExpression status(QStringLiteral(R"(exit status (\d))"));
  for (const QString& line : lines) {
    ASSERT_TRUE(line.startsWith(QLatin1String("build/tilvara-split "))) << line.toStdString();
    const QString comment = line.section(QStringLiteral(" # "), 1);
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(photo, dir.filePath(QStringLiteral("photo.jpg"))));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("build")));
    ASSERT_TRUE(QFile::link(QStringLiteral(KT_TILVARA_SPLIT),
                            dir.filePath(QStringLiteral("build/tilvara-split"))));
    QProcess shell;
    shell.setWorkingDirectory(dir.path());
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), line});
    ASSERT_TRUE(shell.waitForFinished(120000)) << line.toStdString();
    const QRegularExpressionMatch m = status.match(comment);
    EXPECT_EQ(shell.exitCode(), m.hasMatch() ? m.captured(1).toInt() : 0)
        << line.toStdString() << "\n"
        << shell.readAllStandardError().toStdString();
    QStringList files;
    for (const QRegularExpressionMatch& file : named.globalMatch(comment)) {
      files << file.captured(0);
    }
    EXPECT_FALSE(files.isEmpty()) << "the comment names no file: " << line.toStdString();
    for (const QString& file : files) {
      EXPECT_TRUE(QFileInfo(dir.filePath(file)).isFile())
          << file.toStdString() << " of " << line.toStdString();
    }
  }
}

// The README lists the exit statuses in the lines of --help, and names
// every piece format and page style that --help offers.
TEST(ReadmeExamples, AgreesWithTheHelp) {
  const QString text = readme();
  const QString help = kt::cli::usageText();
  const QStringList statuses = blockLines(text, QStringLiteral("exit-status"));
  ASSERT_FALSE(statuses.isEmpty()) << "no exit-status block in README.md";
  const QString shown = QStringLiteral("\nExit status:\n  ") +
                        statuses.join(QStringLiteral("\n  ")) + QStringLiteral("\n\n");
  EXPECT_TRUE(help.contains(shown)) << shown.toStdString();
  QStringList words = kt::cli::formatWords(QStringLiteral(" ")).split(u' ');
  words += kt::pages::pageStyleWords(QStringLiteral(" ")).split(u' ');
  for (const QString& word : words) {
    EXPECT_TRUE(text.contains(u'`' + word + u'`')) << word.toStdString();
    EXPECT_TRUE(help.contains(word)) << word.toStdString();
  }
}

}  // namespace
