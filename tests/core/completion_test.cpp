// tilvara-split --completion: the bash script loaded into bash and asked
// what it completes, as bash asks it (COMP_WORDS, COMP_CWORD, COMPREPLY),
// against the option table and the piece formats and page styles the
// parser takes; the zsh script read by zsh.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "cli/option_table.h"
#include "cli/option_values.h"
#include "pages/page_style.h"
#include "split_tool_run.h"

namespace {

using kt::test::runSplitTool;

// The script --completion writes for the shell, saved in the folder.
QString savedScript(const QTemporaryDir& dir, const QString& shell) {
  const kt::test::ToolRun r = runSplitTool({QStringLiteral("--completion"), shell});
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(r.err, QString());
  const QString path = dir.filePath(QStringLiteral("completion.") + shell);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(r.out.toUtf8());
  return path;
}

// Sources the script and completes the words (the last is the one being
// completed) in the folder; COMPREPLY, sorted. Loading must print nothing
// and register the function for tilvara-split.
QStringList completed(const QString& script, const QString& folder, const QStringList& words) {
  constexpr auto kDriver =
      "source \"$1\" || exit 3\n"
      "shift\n"
      "[[ $(complete -p tilvara-split) == 'complete -F _tilvara_split tilvara-split' ]] || exit 4\n"
      "COMP_WORDS=(\"$@\")\n"
      "COMP_CWORD=$(($# - 1))\n"
      "_tilvara_split || exit 5\n"
      "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
  QProcess bash;
  bash.setWorkingDirectory(folder);
  bash.start(
      QStringLiteral("bash"),
      QStringList{QStringLiteral("--norc"), QStringLiteral("--noprofile"), QStringLiteral("-c"),
                  QLatin1String(kDriver), QStringLiteral("bash"), script} +
          words);
  EXPECT_TRUE(bash.waitForFinished(30000));
  EXPECT_EQ(bash.exitCode(), 0) << words.join(u' ').toStdString();
  EXPECT_EQ(bash.readAllStandardError(), QByteArray()) << words.join(u' ').toStdString();
  QStringList reply = QString::fromUtf8(bash.readAllStandardOutput()).split(u'\n');
  reply.removeAll(QString());
  reply.sort();
  return reply;
}

QStringList sorted(QStringList words) {
  words.sort();
  return words;
}

TEST(Completion, BashCompletesTheTablesOptionsValuesAndFiles) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString script = savedScript(dir, QStringLiteral("bash"));
  // A folder of files of every kind the options name, in both letter cases.
  const QString folder = dir.filePath(QStringLiteral("files"));
  ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub folder")));
  for (const char* name : {"cut.tvl", "OLD.TVL", "cut.tvr", "photo.jpg", "scan.JPEG", "logo.png",
                           "anim.Gif", "clip.webp", "old.bmp", "notes.txt", "cut.tvl.txt"}) {
    QFile file(folder + QLatin1Char('/') + QLatin1String(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  QStringList options;
  for (const kt::cli::OptionRow& row : kt::cli::optionTable()) {
    options << QStringLiteral("--") + QLatin1String(row.name);
  }
  const QStringList pages = kt::pages::pageStyleWords(QStringLiteral(" ")).split(u' ');
  const QStringList formats = kt::cli::formatWords(QStringLiteral(" ")).split(u' ');
  const struct {
    QStringList words;
    QStringList reply;
  } cases[] = {
      {{"--pa"}, {"--page"}},
      {{"--"}, options},
      {{"--loss"}, {"--lossless", "--lossless=auto"}},
      // bash cuts "--lossless=a" at the '=' into three words.
      {{"--lossless", "=", ""}, {"auto"}},
      {{"--lossless", "=", "a"}, {"auto"}},
      {{"--lossless=a"}, {"--lossless=auto"}},
      {{"--page", ""}, pages},
      {{"--grid", "2x2", "--page", "e"}, {"email"}},
      {{"--format", ""}, formats},
      {{"--layout", ""}, {"equal", "lines", "rects"}},
      {{"--completion", ""}, {"bash", "zsh"}},
      {{"--lines", ""}, {"OLD.TVL", "cut.tvl", "sub folder"}},
      {{"--lines", "c"}, {"cut.tvl"}},
      {{"--rects", ""}, {"cut.tvr", "sub folder"}},
      {{"--out", ""}, {"sub folder"}},
      {{"--quality", ""}, {}},
      {{""},
       {"anim.Gif", "clip.webp", "logo.png", "old.bmp", "photo.jpg", "scan.JPEG", "sub folder"}},
      {{"--grid", "2x2", "p"}, {"photo.jpg"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(completed(script, folder, QStringList{QStringLiteral("tilvara-split")} + c.words),
              sorted(c.reply))
        << c.words.join(u' ').toStdString();
  }
}

TEST(Completion, ZshReadsItsScript) {
  const QString zsh = QStandardPaths::findExecutable(QStringLiteral("zsh"));
  if (zsh.isEmpty()) GTEST_SKIP() << "zsh is not installed (apt-get install zsh)";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString script = savedScript(dir, QStringLiteral("zsh"));
  QFile file(script);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readLine().startsWith("#compdef tilvara-split\n"));
  QProcess p;
  p.start(zsh, {QStringLiteral("-n"), script});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0);
  EXPECT_EQ(p.readAllStandardError(), QByteArray());
}

}  // namespace
