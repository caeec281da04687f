#pragma once

#include <QElapsedTimer>
#include <QProgressDialog>
#include <cstddef>

#include "split/batch_split.h"

class QWidget;

namespace kt::app {

// The progress of a split: a modal dialog with the pieces saved of the
// total and a Cancel button. It appears only once the split has taken half
// a second (or sooner when the split will plainly take longer), so short
// splits show nothing. Lives on the GUI thread; the split calls update()
// there, and events are processed only while the dialog is shown, when its
// modality keeps the user from everything but Cancel.
class SplitProgressDialog {
 public:
  explicit SplitProgressDialog(QWidget* parent);

  // The split's progress callback: false once Cancel was pressed.
  bool update(std::size_t saved, std::size_t total);

  // The progress callback of several pictures: the pictures done of all
  // and the pieces saved; false once Cancel was pressed.
  bool updateBatch(const kt::split::BatchProgress& progress);

  // How long a split runs before the dialog shows (500 ms). Tests set 0.
  static void setShowDelay(int milliseconds);

 private:
  QProgressDialog m_dialog;
  bool show(std::size_t done, std::size_t total, bool last);

  QElapsedTimer m_clock;
  qint64 m_lastUpdate = -1;
};

}  // namespace kt::app
