#pragma once

#include <array>
#include <vector>

#include "jpeg/coefficient_rows.h"
#include "jpeg/coefficient_slots.h"
#include "jpeg/jpeg_errors.h"

namespace kt::jpeg {

// libjpeg's hooks that read a picture's coefficients into held rows.
// libjpeg's transcoding call (jpeg_read_coefficients) reads the whole file
// into virtual block arrays, one a component; two of its memory manager's
// methods are replaced for this one decoder so that these arrays are ours:
// when the decoder first writes a row of iMCUs, it gets the row's slot
// (HeldRows::takeSlot, which waits while the rows held are at their bound).
// Its progress monitor, called before each row of iMCUs is read, tells the
// held rows that the rows before it are there, and stops the reading with
// a jump back (ErrorManager::stop) once it is asked to stop, or once the
// data have more scans than are read (kMostScans).
class CoefficientHooks {
 public:
  CoefficientHooks(const RowLayout& layout, HeldRows& rows, ErrorManager& errors)
      : m_layout(layout), m_rows(rows), m_errors(errors) {}
  CoefficientHooks(const CoefficientHooks&) = delete;
  CoefficientHooks& operator=(const CoefficientHooks&) = delete;

  // Sets the hooks on a decoder that is created and has not read its
  // header; they take its client_data and progress.
  void install(jpeg_decompress_struct& decoder);
  // Whether the reading was stopped at a scan beyond kMostScans.
  bool tooManyScans() const { return m_tooManyScans; }
  // Looks at the coefficients of the rows of iMCUs above `rows` not looked
  // at yet, before they count as read: one beyond what 8-bit samples give
  // (a DC over 1024 or an AC over 1023 in size) cannot be coded in a piece
  // as it is in the picture, so that the piece would show other pixels.
  void checkRows(int rows);
  bool outOfRange() const { return m_outOfRange; }

 private:
  static CoefficientHooks& of(j_common_ptr cinfo) {
    return *static_cast<CoefficientHooks*>(cinfo->client_data);
  }
  static jvirt_barray_ptr requestBlocks(j_common_ptr cinfo, int pool, boolean preZero,
                                        JDIMENSION width, JDIMENSION height, JDIMENSION access);
  static JBLOCKARRAY accessBlocks(j_common_ptr cinfo, jvirt_barray_ptr array, JDIMENSION start,
                                  JDIMENSION count, boolean writable);
  static void readingProgress(j_common_ptr cinfo);

  const RowLayout& m_layout;
  HeldRows& m_rows;
  ErrorManager& m_errors;
  jpeg_progress_mgr m_progress{};
  decltype(jpeg_memory_mgr::request_virt_barray) m_requestArray = nullptr;
  decltype(jpeg_memory_mgr::access_virt_barray) m_accessArray = nullptr;
  std::array<char, MAX_COMPONENTS> m_arrays{};  // our arrays' handles: their addresses
  int m_arraysRequested = 0;
  bool m_tooManyScans = false;
  std::vector<Slot*> m_slotOf;  // each row's slot, as the decoder took it
  int m_checked = 0;            // rows whose coefficients were looked at
  bool m_outOfRange = false;
};

}  // namespace kt::jpeg
