#include "jpeg/coefficient_reading.h"

#include <cstring>
#include <exception>
#include <string>
#include <utility>

#include "jpeg/scan_count.h"
#include "platform/error.h"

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
                                       const RowLayout& layout, HeldRows& rows,
                                       DamageCheck damageCheck)
    : m_input(input),
      m_header(header),
      m_layout(layout),
      m_rows(rows),
      m_damageCheck(std::move(damageCheck)),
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
  std::exception_ptr failure;
  const std::string why = readCoefficients();
  if (!why.empty()) {
    failure = std::make_exception_ptr(kt::Error(why));
  } else {
    // Before the last rows count as there: a picture refused for its
    // damage has no piece committed.
    m_hooks.checkRows(m_layout.rows);
    m_errors.noteDamage(m_damage);
    if (m_hooks.outOfRange()) {
      m_damage.noteDamage(
          "it holds DCT coefficients beyond the range of 8-bit samples, which its lossless "
          "pieces cannot keep",
          false, "");
    }
    if (!m_damage.damage.empty() && m_damageCheck) {
      try {
        m_damageCheck(m_damage);
      } catch (...) {
        failure = std::current_exception();
      }
    }
  }
  if (!failure) m_rows.rowsDone(m_layout.rows);
  m_input = Input();
  m_rows.finish(failure);
}

// Nothing with a destructor lives in this frame's reach of the jump.
std::string CoefficientReading::readCoefficients() {
  if (setjmp(m_errors.jump())) {
    if (m_hooks.tooManyScans()) {
      return "The picture's JPEG data cannot be read: they hold more than " +
             std::to_string(kMostScans) + " scans.";
    }
    return std::string("The picture's JPEG data cannot be read: ") + m_errors.message();
  }
  m_source.err = m_errors.install();
  jpeg_create_decompress(&m_source);
  m_created = true;
  m_hooks.install(m_source);
  if (!m_feed.attach(&m_source, m_input, Feed::kDataChunk)) {
    return cannotReadFile(m_input.path, m_feed.error());
  }
  jpeg_read_header(&m_source, TRUE);
  if (!sameGeometry(m_source, m_header)) return "The picture's file changed while it was read.";
  jpeg_read_coefficients(&m_source);
  // What a piece copies of every component's table, as libjpeg checks it:
  // a table never defined (for a component in no scan), or defined anew (a
  // segment cut short counts, as libjpeg fills it) after a component took
  // its values, so that a piece would carry the new ones.
  for (int ci = 0; ci < m_source.num_components; ++ci) {
    const jpeg_component_info& component = m_source.comp_info[ci];
    // The frame's number is checked only for the components of a scan.
    const int number = component.quant_tbl_no;
    const JQUANT_TBL* table =
        number >= 0 && number < NUM_QUANT_TBLS ? m_source.quant_tbl_ptrs[number] : nullptr;
    if (table == nullptr) {
      return "The picture's JPEG data cannot be read: its quantisation table " +
             std::to_string(component.quant_tbl_no) + " is not defined.";
    }
    if (component.quant_table != nullptr &&
        std::memcmp(component.quant_table->quantval, table->quantval, sizeof table->quantval) !=
            0) {
      return "The picture's JPEG data cannot be read: its quantisation table " +
             std::to_string(component.quant_tbl_no) +
             " is defined anew after a part of the picture was coded with it.";
    }
  }
  return {};
}

}  // namespace kt::jpeg
