/*
 * Compares the files a new split will write with those already in its output folder.
 * findEarlierSplit sorts what it finds into files to be replaced, taken from the split's plan, and
 * stale pieces, recognised by name alone. The question builders only count and name these
 * findings, and refuseToReplace turns the first replaced file into an error. removeStaleFiles is
 * the one step that changes the disk; it works from the list it is given and does not look for
 * pieces again.
 */
#include "split/earlier_split.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <variant>

#include "pieces/piece_format.h"
#include "platform/error.h"
#include "split/output_folder.h"

namespace kt::split {

using kt::pages::pageStyle;
using kt::pieces::formatHasPage;
using kt::pieces::LayoutKind;
using kt::pieces::pieceExtension;

namespace {

// The names the split's pieces follow; empty when it writes no pieces of a
// pattern (a page that shows the whole picture as one file, or its tiles
// in folders of their own).
QRegularExpression piecePattern(const SplitRequest& request) {
  const kt::pages::PageStyleRow& style = pageStyle(request.page);
  if ((style.wholePicture || style.pyramid) && formatHasPage(request.format)) return {};
  const bool rects = std::holds_alternative<RectsLayout>(request.layout);
  // Pieces of any format the split writes them in.
  QStringList extensions;
  for (const kt::pieces::Format& format : offeredFormats(request)) {
    // Escaped, so that a dot in an extension matches only a dot.
    extensions.append(QRegularExpression::escape(
        pieceExtension(format, rects ? LayoutKind::CustomPieces : LayoutKind::EqualPieces)));
  }
  const QString extension = QStringLiteral("(%1)").arg(extensions.join(u'|'));
  // No leading zeros: 1 and 12 match, 0 and 01 do not.
  const QString number = QStringLiteral("[1-9][0-9]*");
  const QString part = QStringLiteral("(-%1)?").arg(number);
  // For a picture named photo the grid stem takes photo_2_13, and with a part photo_2_13-1;
  // rectangle cells are 0, 7 or 7-2. The single arg call fills both %1 places. The picture's name
  // is escaped because it may hold characters such as brackets or dots.
  const QString stem = rects ? QStringLiteral("(0|%1)").arg(number)
                             : QRegularExpression::escape(request.pictureName) +
                                   QStringLiteral("_%1_%1").arg(number);
  // Anchored at both ends, or a user's copy such as photo_1_1.png.bak would pass for a piece.
  return QRegularExpression(QRegularExpression::anchoredPattern(stem + part + extension));
}

std::string shown(const QString& path) { return QDir::toNativeSeparators(path).toStdString(); }

}  // namespace

EarlierSplit findEarlierSplit(const SplitRequest& request) {
  const SplitResult plan = planSplit(request);
  EarlierSplit earlier;
  earlier.folder = plan.outputFolder;
  const QFileInfo start(QFileInfo(plan.outputFolder).absolutePath());
  // Returns with both lists empty but the folder's path already set.
  if (!start.isDir() || !directoryTest(start.absoluteFilePath(), request.pictureName)) {
    return earlier;
  }
  // Names the new split writes itself, kept so that they are not taken for stale as well. After a
  // 3 by 3 split, a 2 by 2 one of the same name replaces photo_1_1 and leaves photo_3_1 stale.
  QSet<QString> written;
  for (const QString& file : plan.files) {
    written.insert(QFileInfo(file).fileName());
    const QFileInfo there(file);
    // exists() follows links and is false for one that leads nowhere, yet such a link still
    // occupies the name.
    if (there.exists() || there.isSymLink()) earlier.replaced.append(file);
  }
  const QRegularExpression pattern = piecePattern(request);
  // An empty expression would match every name and mark the user's own files as stale, so the
  // search must end here.
  if (pattern.pattern().isEmpty()) return earlier;
  const QDir folder(plan.outputFolder);
  // Hidden files are listed because a picture's name may start with a dot, and so do its pieces
  // then. A folder that does not exist gives no entries.
  const QFileInfoList entries =
      folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QFileInfo& entry : entries) {
    const QString name = entry.fileName();
    // A link is not a file the split wrote, even when it leads nowhere.
    if (entry.isSymLink()) continue;
    if (!written.contains(name) && pattern.match(name).hasMatch()) {
      earlier.stale.append(entry.absoluteFilePath());
    }
  }
  return earlier;
}

void refuseToReplace(const SplitRequest& request) {
  const EarlierSplit earlier = findEarlierSplit(request);
  // Stale pieces alone do not stop the split, as none of them would be overwritten.
  if (earlier.replaced.isEmpty()) return;
  kt::Error error(kt::formatMessage("The file %s exists already", shown(earlier.replaced.front())));
  error.setHint("--no-clobber: nothing was written");
  throw error;
}

void removeStaleFiles(const EarlierSplit& earlier) {
  for (const QString& path : earlier.stale) {
    QFile file(path);
    // A file that has gone since the search needs no removing and is no failure.
    if (!file.exists()) continue;
    if (!file.remove()) {
      kt::Error error(kt::formatMessage("Cannot remove file %s", shown(path)));
      error.setHint(file.errorString().toStdString());
      throw error;
    }
  }
}

QString replaceQuestion(const EarlierSplit& earlier) {
  QString text = QStringLiteral("The folder %1 holds the files of an earlier split.\n")
                     .arg(QDir::toNativeSeparators(earlier.folder));
  // Each part is filled in before it is joined to the text, so a %1 in the folder's name is not
  // taken for a placeholder.
  text += QStringLiteral("%1 file(s) will be replaced").arg(earlier.replaced.size());
  if (!earlier.stale.isEmpty()) {
    text += QStringLiteral(" and %1 piece(s) that this split does not make will be removed")
                .arg(earlier.stale.size());
  }
  text += QStringLiteral("; other files stay.\nReplace them?");
  return text;
}

QString replaceSeveralQuestion(const std::vector<EarlierSplit>& earlier) {
  // The folders named before the rest are only counted.
  constexpr qsizetype kFoldersNamed = 3;
  QStringList folders;
  qsizetype replaced = 0;
  qsizetype stale = 0;
  for (const EarlierSplit& one : earlier) {
    // Skipped entries count neither as folders nor towards the totals.
    if (!one.found()) continue;
    folders << QDir::toNativeSeparators(one.folder);
    replaced += one.replaced.size();
    stale += one.stale.size();
  }
  QString text =
      folders.size() == 1
          ? QStringLiteral("The folder of 1 picture holds the files of an earlier split:\n")
          : QStringLiteral("The folders of %1 pictures hold the files of earlier splits:\n")
                .arg(folders.size());
  // With five folders found, three are named and the line after them says "and 2 more"; with three
  // or fewer that line is left out.
  for (qsizetype i = 0; i < std::min(folders.size(), kFoldersNamed); ++i) {
    text += QStringLiteral("    ") + folders[i] + QLatin1Char('\n');
  }
  if (folders.size() > kFoldersNamed) {
    text += QStringLiteral("    and %1 more\n").arg(folders.size() - kFoldersNamed);
  }
  text += QStringLiteral("%1 file(s) will be replaced").arg(replaced);
  // The totals cover the folders that are not named too.
  if (stale > 0) {
    text +=
        QStringLiteral(" and %1 piece(s) that these splits do not make will be removed").arg(stale);
  }
  text += QStringLiteral("; other files stay.\nReplace them?");
  return text;
}

}  // namespace kt::split
