/*
 * Draws split progress over itself with a carriage return, limits redraws by a clock the
 * constructor starts, and ends the line in the destructor.
 */
#include "cli/progress_line.h"

#include <cstdio>

namespace kt::cli {

namespace {

constexpr qint64 kInterval = 100;  // milliseconds between two redraws

}  // namespace

ProgressLine::ProgressLine() { m_clock.start(); }

ProgressLine::~ProgressLine() {
  if (m_shown) std::fputc('\n', stderr);
}

bool ProgressLine::update(std::size_t saved, std::size_t total) {
  const qint64 now = m_clock.elapsed();
  // -1 means nothing is drawn yet: without that test a first call at 30 ms would give 31 and be
  // dropped.
  if (saved < total && m_lastShown >= 0 && now - m_lastShown < kInterval) return true;
  m_lastShown = now;
  m_shown = true;
  std::fprintf(stderr, "\rSaving pieces: %zu of %zu", saved, total);
  std::fflush(stderr);
  return true;
}

bool ProgressLine::updateBatch(const kt::split::BatchProgress& progress) {
  const qint64 now = m_clock.elapsed();
  // Judged by pictures, since the saved pieces can equal the pieces of the pictures begun while
  // other pictures still wait.
  const bool last = progress.picturesDone == progress.pictures;
  if (!last && m_lastShown >= 0 && now - m_lastShown < kInterval) return true;
  m_lastShown = now;
  m_shown = true;
  std::fprintf(stderr, "\rPictures: %zu of %zu, pieces saved: %zu of %zu", progress.picturesDone,
               progress.pictures, progress.piecesSaved, progress.pieces);
  std::fflush(stderr);
  return true;
}

}  // namespace kt::cli
