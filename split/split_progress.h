#pragma once

#include <QString>
#include <cstddef>
#include <functional>

#include "pieces/piece_format.h"
#include "platform/error.h"

namespace kt::split {

using kt::pieces::Format;

// Told how many pieces are saved of how many; returns false to cancel the
// split. It runs on the thread that called runSplit.
using SplitProgress = std::function<bool(std::size_t saved, std::size_t total)>;

// The split was cancelled through its progress callback: the pieces saved
// before stay, no later piece and no page is written.
class SplitCancelled : public kt::Error {
 public:
  SplitCancelled(std::size_t saved, std::size_t total, const QString& outputFolder, Format format);

  std::size_t saved() const { return m_saved; }
  std::size_t total() const { return m_total; }

 private:
  std::size_t m_saved;
  std::size_t m_total;
};

}  // namespace kt::split
