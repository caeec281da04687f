#include "jpeg/coefficient_hooks.h"

#include <algorithm>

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
  return slot->rows[ci];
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
    h.m_rows.rowsDone(
        static_cast<int>(std::min<long>(cinfo->progress->pass_counter, h.m_layout.rows)));
  }
}

}  // namespace kt::jpeg
