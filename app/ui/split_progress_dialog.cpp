#include "app/ui/split_progress_dialog.h"

#include <QCoreApplication>
#include <algorithm>
#include <climits>

namespace kt::app {

namespace {

int& showDelay() {
  static int delay = 500;
  return delay;
}

// How often the dialog is redrawn and events are processed: often enough to
// answer Cancel at once, rarely enough to cost nothing beside the encoding.
constexpr qint64 kUpdateInterval = 30;

}  // namespace

void SplitProgressDialog::setShowDelay(int milliseconds) { showDelay() = milliseconds; }

SplitProgressDialog::SplitProgressDialog(QWidget* parent)
    : m_dialog(QStringLiteral("Saving the pieces..."), QStringLiteral("Cancel"), 0, 1, parent) {
  m_dialog.setWindowTitle(QStringLiteral("Split"));
  m_dialog.setWindowModality(Qt::WindowModal);
  m_dialog.setMinimumDuration(showDelay());
  m_dialog.setAutoReset(false);
  m_dialog.setAutoClose(false);
  m_clock.start();
}

bool SplitProgressDialog::update(std::size_t saved, std::size_t total) {
  return show(saved, total, saved >= total);
}

bool SplitProgressDialog::updateBatch(const kt::split::BatchProgress& p) {
  const bool last = p.picturesDone >= p.pictures;
  if (!last && m_lastUpdate >= 0 && m_clock.elapsed() - m_lastUpdate < kUpdateInterval) {
    return !m_dialog.wasCanceled();
  }
  m_dialog.setWindowTitle(QStringLiteral("Split several"));
  m_dialog.setLabelText(QStringLiteral("Pictures split: %1 of %2\nPieces saved: %3 of %4")
                            .arg(p.picturesDone)
                            .arg(p.pictures)
                            .arg(p.piecesSaved)
                            .arg(p.pieces));
  return show(p.picturesDone, p.pictures, last);
}

bool SplitProgressDialog::show(std::size_t saved, std::size_t total, bool last) {
  const qint64 now = m_clock.elapsed();
  if (m_lastUpdate >= 0 && now - m_lastUpdate < kUpdateInterval && !last) {
    return !m_dialog.wasCanceled();
  }
  m_lastUpdate = now;
  const int maximum = static_cast<int>(std::min<std::size_t>(total, INT_MAX));
  if (m_dialog.maximum() != maximum) m_dialog.setMaximum(maximum);
  // Shows the dialog when the split will take long, and processes events
  // once it is shown.
  m_dialog.setValue(static_cast<int>(std::min<std::size_t>(saved, INT_MAX)));
  if (!m_dialog.isVisible() && now >= showDelay()) m_dialog.show();
  if (m_dialog.isVisible()) QCoreApplication::processEvents();
  return !m_dialog.wasCanceled();
}

}  // namespace kt::app
