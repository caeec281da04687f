#include "jpeg/coefficient_reading.h"

#include <string>

namespace kt::jpeg {

namespace {

// Whether the reading's header describes the same geometry as the first
// one: the slots are laid out for that one.
bool sameGeometry(const jpeg_decompress_struct& a, const jpeg_decompress_struct& b) {
  if (a.image_width != b.image_width || a.image_height != b.image_height ||
      a.num_components != b.num_components) {
    return false;
  }
  for (int ci = 0; ci < a.num_components; ++ci) {
    if (a.comp_info[ci].h_samp_factor != b.comp_info[ci].h_samp_factor ||
        a.comp_info[ci].v_samp_factor != b.comp_info[ci].v_samp_factor) {
      return false;
    }
  }
  return true;
}

}  // namespace

CoefficientReading::CoefficientReading(Input& input, const jpeg_decompress_struct& header,
                                       const RowLayout& layout, HeldRows& rows)
    : m_input(input),
      m_header(header),
      m_layout(layout),
      m_rows(rows),
      m_hooks(layout, rows, m_errors) {}

CoefficientReading::~CoefficientReading() {
  m_rows.stop();
  if (m_thread.joinable()) m_thread.join();
  if (m_created) jpeg_destroy_decompress(&m_source);
}

void CoefficientReading::start() {
  m_thread = std::thread([this] { read(); });
}

void CoefficientReading::read() {
  std::string why;
  // Nothing with a destructor lives in this frame's reach of the jump.
  if (setjmp(m_errors.jump())) {
    why = std::string("The picture's JPEG data cannot be read: ") + m_errors.message();
  } else {
    m_source.err = m_errors.install();
    jpeg_create_decompress(&m_source);
    m_created = true;
    m_hooks.install(m_source);
    if (!m_feed.attach(&m_source, m_input, Feed::kDataChunk)) {
      why = cannotReadFile(m_input.path, m_feed.error());
    } else {
      jpeg_read_header(&m_source, TRUE);
      if (!sameGeometry(m_source, m_header)) {
        why = "The picture's file changed while it was read.";
      } else {
        jpeg_read_coefficients(&m_source);
      }
    }
  }
  if (why.empty()) m_rows.rowsDone(m_layout.rows);
  m_input = Input();
  m_rows.finish(std::move(why));
}

}  // namespace kt::jpeg
