#include "jpeg/coefficient_hooks.h"

#include <algorithm>
#include <cstdlib>

#include "jpeg/scan_count.h"

namespace kt::jpeg {

void CoefficientHooks::install(jpeg_decompress_struct& decoder) {
  decoder.client_data = this;
  m_requestArray = decoder.mem->request_virt_barray;
  m_accessArray = decoder.mem->access_virt_barray;
  decoder.mem->request_virt_barray = requestBlocks;
  decoder.mem->access_virt_barray = accessBlocks;
  m_progress.progress_monitor = readingProgress;
  decoder.progress = &m_progress;
}

// The first array of each component is ours; any other goes to the
// library's own manager.
jvirt_barray_ptr CoefficientHooks::requestBlocks(j_common_ptr cinfo, int pool, boolean preZero,
                                                 JDIMENSION width, JDIMENSION height,
                                                 JDIMENSION access) {
  CoefficientHooks& h = of(cinfo);
  if (h.m_arraysRequested == h.m_layout.components) {
    return h.m_requestArray(cinfo, pool, preZero, width, height, access);
  }
  const int ci = h.m_arraysRequested++;
  if (width > h.m_layout.blocksAcross[static_cast<std::size_t>(ci)]) {
    ERREXIT(cinfo, JERR_BAD_VIRTUAL_ACCESS);
  }
  return reinterpret_cast<jvirt_barray_ptr>(&h.m_arrays[static_cast<std::size_t>(ci)]);
}

// The decoder asks for one row of iMCUs at a time: a component's rows of
// blocks in it.
JBLOCKARRAY CoefficientHooks::accessBlocks(j_common_ptr cinfo, jvirt_barray_ptr array,
                                           JDIMENSION start, JDIMENSION count, boolean writable) {
  CoefficientHooks& h = of(cinfo);
  int ci = -1;
  for (int i = 0; i < h.m_arraysRequested; ++i) {
    if (reinterpret_cast<jvirt_barray_ptr>(&h.m_arrays[static_cast<std::size_t>(i)]) == array) {
      ci = i;
    }
  }
  if (ci < 0) return h.m_accessArray(cinfo, array, start, count, writable);
  const auto perSlot =
      static_cast<JDIMENSION>(h.m_layout.rowsPerSlot[static_cast<std::size_t>(ci)]);
  const auto row = static_cast<int>(start / perSlot);
  if (start % perSlot != 0 || count > perSlot || row >= h.m_layout.rows) {
    ERREXIT(cinfo, JERR_BAD_VIRTUAL_ACCESS);
  }
  Slot* slot = nullptr;
  switch (h.m_rows.takeSlot(row, slot)) {
    case HeldRows::Take::Ready:
      break;
    case HeldRows::Take::Stopped:
      h.m_errors.stop();
    case HeldRows::Take::NoMemory:
      ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 10);
  }
  if (h.m_slotOf.empty()) h.m_slotOf.resize(static_cast<std::size_t>(h.m_layout.rows));
  h.m_slotOf[static_cast<std::size_t>(row)] = slot;
  return slot->rows[ci];
}

void CoefficientHooks::checkRows(int rows) {
  rows = std::min(rows, static_cast<int>(m_slotOf.size()));
  for (; m_checked < rows && !m_outOfRange; ++m_checked) {
    const Slot* slot = m_slotOf[static_cast<std::size_t>(m_checked)];
    if (slot == nullptr) continue;
    for (int ci = 0; ci < m_layout.components; ++ci) {
      const auto c = static_cast<std::size_t>(ci);
      for (int r = 0; r < m_layout.rowsPerSlot[c]; ++r) {
        const JBLOCKROW blocks = slot->rows[ci][r];
        int worst = 0;  // the largest size beyond the limits, without a branch a coefficient
        for (std::size_t b = 0; b < m_layout.blocksAcross[c]; ++b) {
          worst |= std::abs(int{blocks[b][0]}) > 1024;
          for (int k = 1; k < DCTSIZE2; ++k) worst |= std::abs(int{blocks[b][k]}) > 1023;
        }
        if (worst != 0) m_outOfRange = true;
      }
    }
  }
}

// Called before each row of iMCUs is read: the rows before it are there.
// The scan read has its number by then (libjpeg counts each SOS marker).
void CoefficientHooks::readingProgress(j_common_ptr cinfo) {
  CoefficientHooks& h = of(cinfo);
  if (h.m_rows.stopped()) h.m_errors.stop();
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMostScans) {
    h.m_tooManyScans = true;
    h.m_errors.stop();
  }
  if (h.m_layout.oneScan) {
    const auto rows =
        static_cast<int>(std::min<long>(cinfo->progress->pass_counter, h.m_layout.rows));
    h.checkRows(rows);
    h.m_rows.rowsDone(rows);
  }
}

}  // namespace kt::jpeg
