#pragma once

// jpeglib.h needs size_t and FILE declared before it.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "raster/row_sink.h"

namespace kt::jpeg {

// A YCbCr picture whose components are all sampled alike, decoded to its
// raw samples (the entropy decoding and the inverse DCT, libjpeg's
// jpeg_read_raw_data) on the thread that reads the file, and converted to
// 32-bit pixels (yccToPixels, the library's own arithmetic) on a thread of
// its own, which hands the rows on to the sink; so the reading thread, on
// which a split of a picture of this kind waits, does the library's part
// only. The samples go from one thread to the other in a few bands of rows.
class YccRows {
 public:
  // Whether a picture whose header is read can be read this way, at full
  // size. Others (subsampled, greyscale, CMYK, RGB) go through the
  // library's own conversion.
  static bool suits(const jpeg_decompress_struct& cinfo);

  // For a decompression started with raw_data_out set; the rows go to the
  // sink, which must outlive this.
  YccRows(const jpeg_decompress_struct& cinfo, kt::raster::RowSink& sink);
  // Stops the conversion (what is left of it is dropped) and joins its
  // thread.
  ~YccRows();
  YccRows(const YccRows&) = delete;
  YccRows& operator=(const YccRows&) = delete;

  // Decodes the picture's rows and hands them on, the last one converted
  // and handed on when it returns. False when the sink stopped the reading;
  // a failure of the sink's is thrown here. A fatal error of the library
  // jumps out of it, as out of any library call: it holds nothing that
  // needs destroying.
  bool decode(jpeg_decompress_struct* cinfo);

 private:
  struct Band {
    std::vector<JSAMPLE> samples;   // the components' rows, one after the other
    std::vector<JSAMPROW> rows[3];  // each component's rows in `samples`
    int top = 0;
    int bottom = 0;
  };

  Band* bandToFill();
  void bandFilled(int top, int bottom);
  bool finish();
  void convert();
  bool convertBand(const Band& band);

  kt::raster::RowSink& m_sink;
  const int m_width;
  const int m_imcuRows;  // rows a call of the library gives
  int m_bandRows = 0;
  std::vector<Band> m_bands;

  std::mutex m_mutex;
  std::condition_variable m_bandFree;   // for the reading thread
  std::condition_variable m_bandReady;  // for the converting thread
  std::size_t m_filled = 0;             // bands filled so far
  std::size_t m_converted = 0;          // bands converted and handed on
  bool m_closed = false;                // no band is to come
  bool m_dropped = false;               // the bands left are not to be converted
  bool m_stopped = false;               // the sink stopped the reading, or failed
  std::exception_ptr m_failure;
  std::thread m_thread;
};

}  // namespace kt::jpeg
