#pragma once

// The memory of a picture's coefficients while they are read: each row of
// iMCUs (the picture's rows of sampling units) is held in a slot, the blocks
// of every component's rows of blocks in that row. Slots are cut out of
// regions of zero-filled memory taken straight from the system, so that
// fresh slots need no clearing; a slot let go is cleared and used again for
// a later row.

#include <QRect>
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "jpeg/jpeg_input.h"

namespace kt::jpeg {

// The rows of iMCUs an area covers.
struct RowSpan {
  int first;
  int last;
};

// How a picture's coefficients lie in rows of iMCUs, from its header.
struct RowLayout {
  int components = 0;
  std::array<int, MAX_COMPONENTS> rowsPerSlot{};  // each component's vertical sampling factor
  // Each component's blocks across, padded to whole sampling units.
  std::array<std::size_t, MAX_COMPONENTS> blocksAcross{};
  std::size_t slotBlocks = 0;  // the blocks of one slot
  int rowHeight = 8;           // pixels in a row of iMCUs
  int height = 0;              // the picture's, in pixels
  int rows = 0;                // rows of iMCUs in the picture
  // Coded in one scan: the rows arrive from the top while the file is read
  // (several scans fill every row again in each scan).
  bool oneScan = false;

  static RowLayout of(const jpeg_decompress_struct& header);
  RowSpan spanOf(const QRect& area) const {
    return {area.top() / rowHeight, area.bottom() / rowHeight};
  }
};

// The blocks of one row of iMCUs, every component's, in a region.
struct Slot {
  JBLOCKROW rows[MAX_COMPONENTS][MAX_SAMP_FACTOR]{};
  JBLOCKROW memory = nullptr;
  bool used = false;  // written before: cleared when it is taken again
};

// Zero-filled memory for a number of slots, taken straight from the system
// (in large pages where it has them); blocks() is null when it is not there.
class Region {
 public:
  explicit Region(std::size_t bytes);
  ~Region();
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;

  JBLOCKROW blocks() const { return static_cast<JBLOCKROW>(m_memory); }

  // Maps the back half of the memory in, without touching what it holds:
  // safe while another thread writes to it.
  void prefaultBackHalf() const;

 private:
  std::size_t m_bytes;
  void* m_memory = nullptr;
  bool m_mapped = false;
};

// The slots of one reading: made in at most two regions (those a bounded
// reading needs, then the rest once every row is held), never more than the
// picture's rows, and never moved. Not synchronised: the caller's lock
// guards every call but clear(), which touches only the slot it is given.
class SlotStore {
 public:
  explicit SlotStore(const RowLayout& layout);
  SlotStore(const SlotStore&) = delete;
  SlotStore& operator=(const SlotStore&) = delete;

  // Slots made so far.
  int made() const { return static_cast<int>(m_all.size()); }
  // Whether take() has a slot without new memory.
  bool hasSlot() const { return !m_free.empty() || m_fresh > 0; }
  // A region of `count` new slots; null when there is nothing to make, the
  // two regions are made or the memory is not there. Allocates nothing
  // that can throw: it is called from within the decoder.
  const Region* make(int count);
  // A slot, zero-filled and marked used; only when hasSlot().
  Slot* take();
  // A slot back, to be cleared when taken again.
  void giveBack(Slot* slot) { m_free.push_back(slot); }
  // Slots back that clear() has cleared.
  void giveBack(const std::vector<Slot*>& cleared);
  // Zero-fills a slot that is in no one's hands, outside the lock.
  void clear(Slot* slot) const;

 private:
  const RowLayout& m_layout;
  std::vector<Slot> m_all;  // never reallocated: the picture's rows reserved
  std::vector<std::unique_ptr<Region>> m_regions;
  std::size_t m_fresh = 0;  // slots made whose memory is still zero, from the end of m_all
  std::vector<Slot*> m_free;
};

}  // namespace kt::jpeg
