#pragma once

#include <QElapsedTimer>
#include <cstddef>

#include "split/batch_split.h"

namespace kt::cli {

// The progress of a split as one line on standard error, rewritten in
// place ("Saving pieces: 12 of 100") at most ten times a second and ended
// with a line feed when the split is over, also when it failed.
class ProgressLine {
 public:
  ProgressLine();
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // The split's progress callback; never cancels.
  bool update(std::size_t saved, std::size_t total);

  // The progress of several pictures ("Pictures: 3 of 20, pieces saved:
  // 300 of 350", the pieces of the pictures begun); never cancels.
  bool updateBatch(const kt::split::BatchProgress& progress);

 private:
  QElapsedTimer m_clock;
  qint64 m_lastShown = -1;
  bool m_shown = false;
};

}  // namespace kt::cli
