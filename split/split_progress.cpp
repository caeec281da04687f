/*
 * Builds the exception for a cancelled split, carrying the counts both inside its message and as
 * plain numbers.
 */
#include "split/split_progress.h"

#include <QDir>

namespace kt::split {

using kt::pieces::Format;
using kt::pieces::formatHasPage;

namespace {

std::string cancelledMessage(std::size_t saved, std::size_t total, const QString& outputFolder,
                             Format format) {
  QString text = QStringLiteral("The split was cancelled. %1 of %2 pieces were saved in %3")
                     .arg(saved)
                     .arg(total)
                     .arg(QDir::toNativeSeparators(outputFolder));
  // SplitRun throws this from savePieces, before finish() could write the page, so for formats
  // that have a page the message adds that none was written.
  text += formatHasPage(format) ? QStringLiteral("; no page was written.") : QStringLiteral(".");
  return text.toStdString();
}

}  // namespace

SplitCancelled::SplitCancelled(std::size_t saved, std::size_t total, const QString& outputFolder,
                               Format format)
    : kt::Error(cancelledMessage(saved, total, outputFolder, format)),
      m_saved(saved),
      m_total(total) {}

}  // namespace kt::split
