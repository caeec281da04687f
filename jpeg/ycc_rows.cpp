#include "jpeg/ycc_rows.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "jpeg/ycc_pixels.h"

namespace kt::jpeg {

namespace {

// Rows of a band (whole calls of the library, at least this many), and
// bands between the two threads: enough that neither waits for the other
// at each band, few enough to stay in the caches and to hold little.
constexpr int kBandRows = 16;
constexpr std::size_t kBands = 4;

// Takes the samples of a row converted out of this thread's caches. The
// reading thread's library writes the samples of a later band over them,
// and each of its writes to a line still held here would wait for the line
// to come back (that took a tenth of the reading's time).
void letGoOfSamples([[maybe_unused]] const JSAMPLE* row, [[maybe_unused]] int bytes) {
#if defined(__SSE2__)
  // Every line the row touches: one address in each, the last byte's too.
  constexpr int kLine = 64;
  for (int at = 0; at < bytes; at += kLine) _mm_clflush(row + at);
  if (bytes > 0) _mm_clflush(row + bytes - 1);
#endif
}

}  // namespace

bool YccRows::suits(const jpeg_decompress_struct& cinfo) {
  if (cinfo.jpeg_color_space != JCS_YCbCr || cinfo.num_components != 3) return false;
  if (cinfo.data_precision != 8 || cinfo.scale_num != cinfo.scale_denom) return false;
  for (int c = 0; c < cinfo.num_components; ++c) {
    const jpeg_component_info& component = cinfo.comp_info[c];
    if (component.h_samp_factor != cinfo.max_h_samp_factor ||
        component.v_samp_factor != cinfo.max_v_samp_factor) {
      return false;
    }
  }
  return true;
}

YccRows::YccRows(const jpeg_decompress_struct& cinfo, kt::raster::RowSink& sink)
    : m_sink(sink),
      m_width(static_cast<int>(cinfo.output_width)),
      m_imcuRows(cinfo.max_v_samp_factor * cinfo.min_DCT_scaled_size),
      m_bands(kBands) {
  m_bandRows = std::max(1, kBandRows / m_imcuRows) * m_imcuRows;
  // A component's rows as the library writes them: whole blocks, whole MCUs.
  const jpeg_component_info& first = cinfo.comp_info[0];
  const auto blocks = static_cast<int>(first.width_in_blocks);
  const int wholeMcus = (blocks + first.h_samp_factor - 1) / first.h_samp_factor;
  const std::size_t rowBytes = static_cast<std::size_t>(wholeMcus) *
                               static_cast<std::size_t>(first.h_samp_factor) *
                               static_cast<std::size_t>(first.DCT_scaled_size);
  const auto rows = static_cast<std::size_t>(m_bandRows);
  for (Band& band : m_bands) {
    band.samples.resize(3 * rows * rowBytes);
    for (std::size_t c = 0; c < 3; ++c) {
      band.rows[c].resize(rows);
      for (std::size_t y = 0; y < rows; ++y) {
        band.rows[c][y] = band.samples.data() + (c * rows + y) * rowBytes;
      }
    }
  }
  m_thread = std::thread([this] { convert(); });
}

YccRows::~YccRows() {
  {
    const std::lock_guard lock(m_mutex);
    m_closed = true;
    m_dropped = true;
  }
  m_bandReady.notify_one();
  m_thread.join();
}

bool YccRows::decode(jpeg_decompress_struct* cinfo) {
  const JDIMENSION height = cinfo->output_height;
  while (cinfo->output_scanline < height) {
    Band* band = bandToFill();
    if (band == nullptr) return false;
    const JDIMENSION top = cinfo->output_scanline;
    for (int done = 0; done < m_bandRows && cinfo->output_scanline < height;) {
      JSAMPARRAY components[3] = {band->rows[0].data() + done, band->rows[1].data() + done,
                                  band->rows[2].data() + done};
      const JDIMENSION lines =
          jpeg_read_raw_data(cinfo, components, static_cast<JDIMENSION>(m_imcuRows));
      // Only a suspending source gives nothing, and the reader's never does.
      if (lines == 0) return false;
      done += static_cast<int>(lines);
    }
    bandFilled(static_cast<int>(top), static_cast<int>(std::min(cinfo->output_scanline, height)));
  }
  return finish();
}

YccRows::Band* YccRows::bandToFill() {
  std::unique_lock lock(m_mutex);
  m_bandFree.wait(lock, [this] { return m_stopped || m_filled - m_converted < m_bands.size(); });
  if (m_failure) std::rethrow_exception(m_failure);
  if (m_stopped) return nullptr;
  return &m_bands[m_filled % m_bands.size()];
}

void YccRows::bandFilled(int top, int bottom) {
  {
    const std::lock_guard lock(m_mutex);
    Band& band = m_bands[m_filled % m_bands.size()];
    band.top = top;
    band.bottom = bottom;
    ++m_filled;
  }
  m_bandReady.notify_one();
}

bool YccRows::finish() {
  {
    std::unique_lock lock(m_mutex);
    m_closed = true;
    m_bandReady.notify_one();
    m_bandFree.wait(lock, [this] { return m_stopped || m_converted == m_filled; });
    if (m_failure) std::rethrow_exception(m_failure);
    return !m_stopped;
  }
}

void YccRows::convert() {
  for (;;) {
    const Band* band = nullptr;
    {
      std::unique_lock lock(m_mutex);
      m_bandReady.wait(lock, [this] { return m_dropped || m_closed || m_converted < m_filled; });
      if (m_dropped || m_converted == m_filled) return;
      band = &m_bands[m_converted % m_bands.size()];
    }
    bool handedOn = false;
    std::exception_ptr failure;
    try {
      handedOn = convertBand(*band);
    } catch (...) {
      failure = std::current_exception();
    }
    {
      const std::lock_guard lock(m_mutex);
      ++m_converted;
      m_stopped = !handedOn;
      m_failure = failure;
    }
    m_bandFree.notify_one();
    if (!handedOn) return;
  }
}

bool YccRows::convertBand(const Band& band) {
  for (int y = band.top; y < band.bottom; ++y) {
    uint32_t* out = m_sink.rowToFill(y);
    if (out == nullptr) return false;
    const auto row = static_cast<std::size_t>(y - band.top);
    yccToPixels(band.rows[0][row], band.rows[1][row], band.rows[2][row], out, m_width);
    for (const std::vector<JSAMPROW>& rows : band.rows) letGoOfSamples(rows[row], m_width);
  }
  m_sink.rowsFilled(band.bottom);
  return true;
}

}  // namespace kt::jpeg
