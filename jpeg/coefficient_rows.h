#pragma once

#include <QRect>
#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "jpeg/coefficient_slots.h"

namespace kt::jpeg {

// The rows of iMCUs held while a picture's coefficients are read, and where
// the reading thread and the threads that cut pieces meet (one lock for
// all of it). The reading takes a slot for each row it writes and tells how
// far it is; a cut waits until its rows are read and holds them until it
// ends. With the pieces planned beforehand, a row is let go once every
// piece that needs it is cut, and the reading waits while as many rows are
// held as the plan allows ("bounded"); without, or for a picture of several
// scans, every row is held to the end.
class HeldRows {
 public:
  // `startReading` starts the reading's thread; called once, under the
  // lock, by the first of plan(), beginCut() and waitForAll().
  HeldRows(const RowLayout& layout, std::function<void()> startReading);
  HeldRows(const HeldRows&) = delete;
  HeldRows& operator=(const HeldRows&) = delete;

  // For the cutting threads.

  // The areas that will be cut, each once, roughly in this order: the most
  // rows they hold at once give the bound, and the reading starts. Nothing
  // when it has started already.
  void plan(const std::vector<QRect>& areas);
  // Waits until the area's rows are read and holds them until endCut(area);
  // throws the reading's failure.
  void beginCut(const QRect& area);
  void endCut(const QRect& area);
  // A row of blocks of component `ci`; between beginCut and endCut of an
  // area that holds it. Takes no lock: the row's slot is not let go meanwhile.
  JBLOCKROW row(int ci, int blockRow) const {
    const int perSlot = m_layout.rowsPerSlot[static_cast<std::size_t>(ci)];
    return m_slotOf[static_cast<std::size_t>(blockRow / perSlot)]->rows[ci][blockRow % perSlot];
  }
  // Pixel rows there, from the top; throws the reading's failure.
  int rowsReady() const;
  // Holds every row from now on and waits for the reading's end; throws
  // its failure.
  void waitForAll();
  // Asks the reading to stop, waking it when it waits for a slot.
  void stop();

  // For the reading thread.

  enum class Take { Ready, Stopped, NoMemory };
  // The slot for a row the decoder is about to write, zero-filled: the
  // row's own when it has one, else a free one or a new one. While bounded
  // and at the bound, waits for pieces to be cut.
  Take takeSlot(int row, Slot*& out);
  // The rows above `rows` are read.
  void rowsDone(int rows);
  bool stopped() const;
  // The reading's end, after rowsDone() of every row unless it failed;
  // `failure` is what it failed with, null when it did not.
  void finish(std::exception_ptr failure);

 private:
  using AreaKey = std::tuple<int, int, int, int>;
  static AreaKey keyOf(const QRect& area) {
    return {area.left(), area.top(), area.width(), area.height()};
  }

  bool letGo(int row, std::vector<Slot*>* cleared = nullptr);
  void startReading(bool keepAll);
  const Region* makeSlots();

  const RowLayout& m_layout;
  std::function<void()> m_startReading;

  mutable std::mutex m_mutex;
  // Rows read or the reading's end, for cuts waiting (m_rowWaiters of
  // them); a slot let go or every row to be held, for the reading
  // (m_readerWaits).
  std::condition_variable m_rowsArrived;
  std::condition_variable m_slotFreed;
  int m_rowWaiters = 0;
  bool m_readerWaits = false;
  std::vector<Slot*> m_slotOf;  // each row's slot while held
  SlotStore m_slots;
  std::vector<int> m_pending;  // per row: pieces still to cut from it, and cuts under way
  std::map<AreaKey, int> m_planned;
  int m_capacity = 0;      // the most slots while bounded
  bool m_bounded = false;  // rows are let go once their pieces are cut
  int m_rowsRead = 0;      // rows of iMCUs there, from the top
  bool m_finished = false;
  std::exception_ptr m_failure;  // what the reading failed with; null while it did not
  bool m_stop = false;
  bool m_started = false;
};

}  // namespace kt::jpeg
