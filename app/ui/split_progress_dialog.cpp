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
  const qint64 now = m_clock.elapsed();
  if (m_lastUpdate >= 0 && now - m_lastUpdate < kUpdateInterval && saved < total) {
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
