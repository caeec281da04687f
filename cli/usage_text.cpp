// tilvara-split --help, written from the option table: the synopsis, what
// the command does, and each option with its description.
#include <QStringList>

#include "cli/option_table.h"
#include "cli/option_values.h"
#include "cli/split_options.h"
#include "pages/page_style.h"

namespace kt::cli {

namespace {

constexpr auto kUsage = "Usage: tilvara-split";

constexpr auto kAbout =
    "Cuts PICTURE (a BMP, JPEG, PNG, WebP or GIF file, chosen by its extension) into\n"
    "pieces (JPEG unless --format says) and writes them, with an HTML page of the\n"
    "--page style unless they are BMP pieces, into the folder DIR/NAME, NAME being\n"
    "the picture's file name without its extension. Prints that folder.\n"
    "\n"
    "Several pictures are split the same way, each into its own folder, and the\n"
    "folders written are printed in the order given. A picture that cannot be split\n"
    "(unreadable, one that the cut lines or rectangles do not fit, or a second\n"
    "picture of the same NAME) is reported and skipped, and the others go on; the\n"
    "exit status is then 1.\n";

// The exit statuses, with every cause of 2 that the program has; the
// README lists the same lines.
constexpr auto kExitStatus =
    "Exit status:\n"
    "  0  all written\n"
    "  1  something failed: the message is on standard error, and nothing more is\n"
    "     written\n"
    "  2  written with warnings, on standard error: a picture read only in part\n"
    "     (damaged or cut short), a colour profile that cannot be used, pieces\n"
    "     that --lossless=auto compressed again, a rectangle file holding more\n"
    "     rectangles than are taken, or the page's own (the e-mail page's left-out\n"
    "     mouse-over images, pieces too high for some mail clients, a picture\n"
    "     wider than 640 pixels, linked pieces without an alternative text, HTML\n"
    "     larger than 102 KB, pieces heavier than 1 MB together)\n";
// The descriptions start in this column, after the option and its value
// (at least two spaces after a longer one).
constexpr qsizetype kOptionColumn = 15;
// The widest line of a description that the help breaks itself.
constexpr qsizetype kHelpWidth = 81;

// The text broken between words into lines (joined by "\n") that fit the
// help's width under an option.
QString brokenLines(const QString& text) {
  const qsizetype width = kHelpWidth - 2 - kOptionColumn;
  QStringList lines;
  QString line;
  for (const QString& word : text.split(QLatin1Char(' '))) {
    if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
      lines << line;
      line.clear();
    }
    if (!line.isEmpty()) line += QLatin1Char(' ');
    line += word;
  }
  return (lines << line).join(QLatin1Char('\n'));
}

// Every page style with what it is, "classic: a fixed table ...; responsive: ...".
QString styleLines() {
  QStringList styles;
  for (const kt::pages::PageStyleRow& row : kt::pages::pageStyles()) {
    styles.append(row.word() + QStringLiteral(": ") + QString::fromLatin1(row.help));
  }
  return brokenLines(styles.join(QStringLiteral("; ")));
}

// A synopsis part or a description with its lists filled in.
QString filledIn(const char* text) {
  return QString::fromUtf8(text)
      .replace(QStringLiteral("FORMATS"), formatWords(QStringLiteral("|")))
      .replace(QStringLiteral("PAGES"), kt::pages::pageStyleWords(QStringLiteral("|")))
      .replace(QStringLiteral("STYLES"), styleLines());
}

QString optionWithValue(const OptionRow& row) {
  QString text = QStringLiteral("--") + QLatin1String(row.name);
  if (row.valueName != nullptr) text += QLatin1Char(' ') + QLatin1String(row.valueName);
  return text;
}

QString synopsis() {
  const QString lineStart(QLatin1String(kUsage).size() + 1, QLatin1Char(' '));
  QString text = QLatin1String(kUsage);
  for (const OptionRow& row : optionTable()) {
    if (row.place == SynopsisPlace::None) continue;
    text +=
        row.place == SynopsisPlace::NewLine ? QLatin1Char('\n') + lineStart : QStringLiteral(" ");
    text += row.synopsis != nullptr ? filledIn(row.synopsis)
                                    : QLatin1Char('[') + optionWithValue(row) + QLatin1Char(']');
  }
  return text + QStringLiteral(" PICTURE...\n");
}

QString optionLines(const OptionRow& row) {
  const QString option = optionWithValue(row);
  const QString head =
      QStringLiteral("  ") + (option.size() < kOptionColumn ? option.leftJustified(kOptionColumn)
                                                            : option + QStringLiteral("  "));
  const QString under(2 + kOptionColumn, QLatin1Char(' '));
  return head + filledIn(row.help).split(QLatin1Char('\n')).join(QLatin1Char('\n') + under) +
         QLatin1Char('\n');
}

}  // namespace

QString versionText() { return QStringLiteral("tilvara-split " KT_VERSION); }

QString usageText() {
  QString text = synopsis() + QLatin1Char('\n') + QLatin1String(kAbout) + QLatin1Char('\n') +
                 QLatin1String(kExitStatus) + QLatin1Char('\n');
  for (const OptionRow& row : optionTable()) text += optionLines(row);
  return text;
}

}  // namespace kt::cli
