#pragma once

#include <functional>
#include <string>
#include <thread>

#include "jpeg/coefficient_hooks.h"
#include "jpeg/coefficient_rows.h"
#include "jpeg/coefficient_slots.h"
#include "jpeg/jpeg_errors.h"
#include "jpeg/jpeg_input.h"
#include "raster/picture_arrival.h"
#include "raster/picture_checks.h"

namespace kt::jpeg {

// The reading of a picture's coefficients on a thread of its own: a decoder
// of its own reads the whole input with libjpeg's transcoding call, into
// held rows through the hooks (coefficient_hooks.h). It refuses an input
// whose header no longer describes the picture's geometry (a file that
// changed since its header was read). Data that are damaged or end early
// are read past as the JPEG reader reads them, and their damage noted once
// the picture is read, before its last rows count as there. Its end, and
// why it failed, go to the held rows, and from there to the cuts and the
// arrival; the input is let go once it is read.
class CoefficientReading {
 public:
  // Told the damage of a picture whose data were damaged; may throw to
  // refuse it, and the reading then fails with what it threw.
  using DamageCheck = std::function<void(const kt::raster::PictureChecks& damage)>;

  // `header` is the picture's header as first read, `input` its data, kept
  // here until the reading ends.
  CoefficientReading(Input& input, const jpeg_decompress_struct& header, const RowLayout& layout,
                     HeldRows& rows, DamageCheck damageCheck);
  // Stops the reading when it still runs and waits for its end.
  ~CoefficientReading();
  CoefficientReading(const CoefficientReading&) = delete;
  CoefficientReading& operator=(const CoefficientReading&) = delete;

  // Starts the reading's thread; once.
  void start();
  // The reading's decoder; once it has read its input, the picture's
  // parameters include every table of its scans.
  j_decompress_ptr decoder() { return &m_source; }
  // The damage noted; once the reading has ended, empty when there was none.
  const kt::raster::PictureChecks& damage() const { return m_damage; }

 private:
  void read();
  // The library's part of the reading; why it failed, empty when it did not.
  std::string readCoefficients();

  Input& m_input;
  const jpeg_decompress_struct& m_header;
  const RowLayout& m_layout;
  HeldRows& m_rows;
  DamageCheck m_damageCheck;
  kt::raster::PictureChecks m_damage;
  Feed m_feed;
  jpeg_decompress_struct m_source{};
  ErrorManager m_errors{};
  bool m_created = false;
  CoefficientHooks m_hooks;
  std::thread m_thread;
};

// The reading as an arriving picture, for the split's pipeline: the rows
// read so far, and waiting for all of them, which holds every row from then
// on.
class ReadingArrival : public kt::raster::PictureArrival {
 public:
  ReadingArrival(const RowLayout& layout, HeldRows& rows) : m_layout(layout), m_rows(rows) {}
  int rowCount() const override { return m_layout.height; }
  int rowsReady() override { return m_rows.rowsReady(); }
  void waitForAll() override { m_rows.waitForAll(); }
  // Reading coefficients is light beside cutting pieces, and it waits for
  // pieces to be cut before it reads on: the workers keep every core.
  bool takesACore() const override { return false; }

 private:
  const RowLayout& m_layout;
  HeldRows& m_rows;
};

}  // namespace kt::jpeg
