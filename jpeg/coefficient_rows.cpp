#include "jpeg/coefficient_rows.h"

#include <algorithm>
#include <stdexcept>

namespace kt::jpeg {

namespace {

// Rows ahead of the pieces being cut that the reading may fill, beyond
// those the order of the pieces needs held at once.
constexpr int kReadAhead = 8;

}  // namespace

HeldRows::HeldRows(const RowLayout& layout, std::function<void()> startReading)
    : m_layout(layout),
      m_startReading(std::move(startReading)),
      m_slotOf(static_cast<std::size_t>(layout.rows), nullptr),
      m_slots(layout),
      m_pending(static_cast<std::size_t>(layout.rows), 0),
      m_capacity(layout.rows) {}

// Lets the row's slot go when no piece needs it any more (under the lock);
// true when it did. With `cleared`, the slot goes there instead of back to
// the reading: the caller clears it outside the lock and hands it back.
bool HeldRows::letGo(int row, std::vector<Slot*>* cleared) {
  if (!m_bounded || m_pending[static_cast<std::size_t>(row)] > 0) return false;
  Slot*& slot = m_slotOf[static_cast<std::size_t>(row)];
  if (slot == nullptr) return false;
  if (cleared != nullptr) {
    cleared->push_back(slot);
  } else {
    m_slots.giveBack(slot);
  }
  slot = nullptr;
  return true;
}

void HeldRows::startReading(bool keepAll) {
  if (m_started) return;
  m_started = true;
  if (keepAll || !m_layout.oneScan) m_bounded = false;
  m_startReading();
}

// A region of new slots: up to the capacity while bounded, else for every
// row still without one. Null when the memory is not there.
const Region* HeldRows::makeSlots() {
  return m_slots.make((m_bounded ? m_capacity : m_layout.rows) - m_slots.made());
}

void HeldRows::plan(const std::vector<QRect>& areas) {
  std::unique_lock lock(m_mutex);
  if (m_started) return;
  // The most rows held at once: a piece's last row down to the first row
  // of any piece after it.
  int need = 1;
  int firstAfter = m_layout.rows;
  for (auto area = areas.rbegin(); area != areas.rend(); ++area) {
    const RowSpan span = m_layout.spanOf(*area);
    firstAfter = std::min(firstAfter, span.first);
    need = std::max(need, span.last - firstAfter + 1);
  }
  for (const QRect& area : areas) {
    const RowSpan span = m_layout.spanOf(area);
    if (span.first < 0 || span.last >= m_layout.rows) continue;
    ++m_planned[keyOf(area)];
    for (int r = span.first; r <= span.last; ++r) ++m_pending[static_cast<std::size_t>(r)];
  }
  m_capacity = need + std::max(need, kReadAhead);
  m_bounded = m_capacity < m_layout.rows;
  // The slots are made here, so that this thread can bring in the back half
  // of their fresh memory while the reading fills the front half.
  const Region* region = m_bounded && m_layout.oneScan ? makeSlots() : nullptr;
  startReading(false);
  lock.unlock();
  if (region != nullptr) region->prefaultBackHalf();
}

void HeldRows::beginCut(const QRect& area) {
  const RowSpan span = m_layout.spanOf(area);
  std::unique_lock lock(m_mutex);
  startReading(true);
  ++m_rowWaiters;
  m_rowsArrived.wait(lock, [&] { return m_finished || m_rowsRead > span.last; });
  --m_rowWaiters;
  if (m_failure) std::rethrow_exception(m_failure);
  for (int r = span.first; r <= span.last; ++r) {
    if (m_slotOf[static_cast<std::size_t>(r)] == nullptr) {
      throw std::logic_error("a lossless piece's rows were let go before it was cut");
    }
  }
  for (int r = span.first; r <= span.last; ++r) ++m_pending[static_cast<std::size_t>(r)];
}

void HeldRows::endCut(const QRect& area) {
  const RowSpan span = m_layout.spanOf(area);
  // Slots let go here are cleared here, on a cutting thread, not by the
  // reading when it takes them again: the reading is the one that waits.
  std::vector<Slot*> cleared;
  {
    std::lock_guard lock(m_mutex);
    // The cut's own hold, and the piece's place in the plan when it had one.
    int holds = 1;
    const auto plannedArea = m_planned.find(keyOf(area));
    if (plannedArea != m_planned.end() && plannedArea->second > 0) {
      --plannedArea->second;
      holds = 2;
    }
    for (int r = span.first; r <= span.last; ++r) {
      m_pending[static_cast<std::size_t>(r)] -= holds;
      letGo(r, &cleared);
    }
  }
  if (cleared.empty()) return;
  for (Slot* slot : cleared) m_slots.clear(slot);
  bool wake = false;
  {
    std::lock_guard lock(m_mutex);
    m_slots.giveBack(cleared);
    wake = m_readerWaits;
  }
  if (wake) m_slotFreed.notify_all();
}

int HeldRows::rowsReady() const {
  std::lock_guard lock(m_mutex);
  if (m_failure) std::rethrow_exception(m_failure);
  return std::min(m_rowsRead * m_layout.rowHeight, m_layout.height);
}

void HeldRows::waitForAll() {
  std::unique_lock lock(m_mutex);
  // Whoever waits for every row cuts nothing meanwhile: hold them all.
  m_bounded = false;
  startReading(true);
  m_slotFreed.notify_all();
  ++m_rowWaiters;
  m_rowsArrived.wait(lock, [&] { return m_finished; });
  --m_rowWaiters;
  if (m_failure) std::rethrow_exception(m_failure);
}

void HeldRows::stop() {
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  m_slotFreed.notify_all();
}

HeldRows::Take HeldRows::takeSlot(int row, Slot*& out) {
  std::unique_lock lock(m_mutex);
  Slot*& own = m_slotOf[static_cast<std::size_t>(row)];
  if (own != nullptr) {
    out = own;
    return Take::Ready;
  }
  m_readerWaits = true;
  m_slotFreed.wait(lock, [&] {
    return m_stop || m_slots.hasSlot() || !m_bounded || m_slots.made() < m_capacity;
  });
  m_readerWaits = false;
  if (m_stop) return Take::Stopped;
  if (!m_slots.hasSlot() && makeSlots() == nullptr) return Take::NoMemory;
  own = m_slots.take();
  out = own;
  return Take::Ready;
}

void HeldRows::rowsDone(int rows) {
  bool wake = false;
  {
    std::lock_guard lock(m_mutex);
    for (int r = m_rowsRead; r < rows; ++r) letGo(r);
    m_rowsRead = std::max(m_rowsRead, rows);
    wake = m_rowWaiters > 0;
  }
  if (wake) m_rowsArrived.notify_all();
}

bool HeldRows::stopped() const {
  std::lock_guard lock(m_mutex);
  return m_stop;
}

void HeldRows::finish(std::exception_ptr failure) {
  {
    std::lock_guard lock(m_mutex);
    m_finished = true;
    m_failure = std::move(failure);
  }
  m_rowsArrived.notify_all();
}

}  // namespace kt::jpeg
