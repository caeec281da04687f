/*
 * Turns a JPEG header's sampling factors into the block counts of a slot, then makes, hands out
 * and recycles slots of that size. RowLayout::of() fixes slotBlocks, by which make() sizes a
 * region and the clearing knows its length. take() prefers a returned slot to a fresh one, and the
 * slot's used flag tells whether it must be zeroed first. A caller checks hasSlot() before take()
 * and calls make() when nothing is left.
 */
#include "jpeg/coefficient_slots.h"

#include <cstdlib>
#include <cstring>
#include <new>

#if defined(Q_OS_UNIX)
#include <sys/mman.h>
#endif

namespace kt::jpeg {

namespace {

// The bounded slots, then the rest when every row is held.
constexpr std::size_t kMostRegions = 2;

}  // namespace

RowLayout RowLayout::of(const jpeg_decompress_struct& header) {
  RowLayout layout;
  // The library's query only reads the header's state.
  layout.oneScan = !jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&header));
  layout.components = header.num_components;
  layout.rowHeight = 8 * header.max_v_samp_factor;
  layout.height = static_cast<int>(header.image_height);
  // Rounds up, so a partly filled last row counts: 1080 pixels at 16 a row give 1095 / 16 = 68
  // rows.
  layout.rows = (layout.height + layout.rowHeight - 1) / layout.rowHeight;
  for (int ci = 0; ci < layout.components; ++ci) {
    const jpeg_component_info& c = header.comp_info[ci];
    const auto hSamples = static_cast<std::size_t>(c.h_samp_factor);
    // A component 135 blocks wide with a horizontal factor of 2 gets 136 / 2 * 2 = 136 blocks.
    const std::size_t across =
        (std::size_t{c.width_in_blocks} + hSamples - 1) / hSamples * hSamples;
    layout.rowsPerSlot[static_cast<std::size_t>(ci)] = c.v_samp_factor;
    layout.blocksAcross[static_cast<std::size_t>(ci)] = across;
    layout.slotBlocks += across * static_cast<std::size_t>(c.v_samp_factor);
  }
  return layout;
}

Region::Region(std::size_t bytes) : m_bytes(bytes) {
#if defined(Q_OS_UNIX)
  void* map = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map != MAP_FAILED) {
    m_memory = map;
    m_mapped = true;
#if defined(MADV_HUGEPAGE)
    ::madvise(map, bytes, MADV_HUGEPAGE);
#endif
    return;
  }
#endif
  // Reached also when the mapping fails; calloc keeps the promise of zeroed memory.
  m_memory = std::calloc(bytes, 1);
}

Region::~Region() {
#if defined(Q_OS_UNIX)
  if (m_mapped) {
    ::munmap(m_memory, m_bytes);
    return;
  }
#endif
  std::free(m_memory);
}

void Region::prefaultBackHalf() const {
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
  if (!m_mapped) return;
  const std::size_t page = 4096;
  // Rounded down because madvise needs a page-aligned start: 20480 bytes halve to 10240, which
  // becomes 8192.
  const std::size_t from = m_bytes / 2 / page * page;
  ::madvise(static_cast<char*>(m_memory) + from, m_bytes - from, MADV_POPULATE_WRITE);
#endif
}

SlotStore::SlotStore(const RowLayout& layout) : m_layout(layout) {
  // Slot pointers are held outside this vector, so it must not grow past this reserve.
  m_all.reserve(static_cast<std::size_t>(layout.rows));
  m_regions.reserve(kMostRegions);
}

const Region* SlotStore::make(int count) {
  if (count <= 0 || m_regions.size() == kMostRegions) return nullptr;
  std::unique_ptr<Region> region(new (std::nothrow) Region(static_cast<std::size_t>(count) *
                                                           m_layout.slotBlocks * sizeof(JBLOCK)));
  // The nothrow new covers only the Region object; failed slot memory shows as null blocks().
  if (region == nullptr || region->blocks() == nullptr) return nullptr;
  JBLOCKROW next = region->blocks();
  for (int i = 0; i < count; ++i) {
    Slot& slot = m_all.emplace_back();
    slot.memory = next;
    for (int ci = 0; ci < m_layout.components; ++ci) {
      for (int r = 0; r < m_layout.rowsPerSlot[static_cast<std::size_t>(ci)]; ++r) {
        slot.rows[ci][r] = next;
        next += m_layout.blocksAcross[static_cast<std::size_t>(ci)];
      }
    }
  }
  m_regions.push_back(std::move(region));
  // Overwrites the count, so fresh slots left from an earlier region would never be handed out.
  m_fresh = static_cast<std::size_t>(count);
  return m_regions.back().get();
}

Slot* SlotStore::take() {
  Slot* slot = nullptr;
  if (!m_free.empty()) {
    slot = m_free.back();
    m_free.pop_back();
  } else {
    // Fresh slots go out front to back: with 10 made and 3 fresh, index 7, then 8 and 9. With none
    // fresh the index would lie past the end.
    slot = &m_all[m_all.size() - m_fresh--];
  }
  // The decoder writes only a block's nonzero coefficients.
  if (slot->used) std::memset(slot->memory, 0, m_layout.slotBlocks * sizeof(JBLOCK));
  slot->used = true;
  return slot;
}

void SlotStore::giveBack(const std::vector<Slot*>& cleared) {
  m_free.insert(m_free.end(), cleared.begin(), cleared.end());
}

void SlotStore::clear(Slot* slot) const {
  if (slot->used) std::memset(slot->memory, 0, m_layout.slotBlocks * sizeof(JBLOCK));
  // Spares take() a second zero-fill under the caller's lock.
  slot->used = false;
}

}  // namespace kt::jpeg
