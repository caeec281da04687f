// Reading a JPEG picture's coefficients for lossless pieces: the header is
// read at once, the rest on the reading's thread into held rows, from which
// the pieces are cut.
#include "jpeg/jpeg_coefficients.h"

#include <string>

#include "jpeg/coefficient_reading.h"
#include "jpeg/coefficient_rows.h"
#include "jpeg/coefficient_slots.h"
#include "jpeg/jpeg_header.h"
#include "platform/error.h"

namespace kt::jpeg {

namespace {

// The header's layout; throws kt::Error when the header was not read.
RowLayout layoutOf(const JpegHeader& header, const Input& input) {
  if (!header.wasRead()) {
    if (!header.fileError().isEmpty()) {
      throw kt::Error(cannotReadFile(input.path, header.fileError()));
    }
    throw kt::Error(std::string("The picture's JPEG data cannot be read: ") + header.message());
  }
  return RowLayout::of(header.info());
}

}  // namespace

struct Coefficients::State {
  State(Input data, DamageCheck damageCheck)
      : input(std::move(data)),
        header(input, {{JPEG_APP0 + 2}}),
        layout(layoutOf(header, input)),
        rows(layout, [this] { reading.start(); }),
        reading(input, header.info(), layout, rows, std::move(damageCheck)),
        arrival(layout, rows) {}

  Input input;  // kept while the reading runs
  JpegHeader header;
  const RowLayout layout;
  HeldRows rows;
  CoefficientReading reading;  // stops and waits for its thread first when destroyed
  ReadingArrival arrival;
};

Coefficients::Coefficients(Input input, DamageCheck damageCheck)
    : m_state(std::make_unique<State>(std::move(input), std::move(damageCheck))) {}

Coefficients::~Coefficients() = default;

QSize Coefficients::size() const {
  const jpeg_decompress_struct& header = m_state->header.info();
  return {static_cast<int>(header.image_width), static_cast<int>(header.image_height)};
}

QSize Coefficients::sampling() const {
  const jpeg_decompress_struct& header = m_state->header.info();
  return {header.max_h_samp_factor, header.max_v_samp_factor};
}

j_decompress_ptr Coefficients::parameters() const {
  // A picture of one scan has every table before its only scan, as the
  // header read them; one of several scans may bring tables later, so its
  // parameters are those of the finished reading.
  return m_state->layout.oneScan ? &m_state->header.info() : m_state->reading.decoder();
}

jpeg_saved_marker_ptr Coefficients::markers() const { return m_state->header.info().marker_list; }

void Coefficients::expect(const std::vector<QRect>& areas) const { m_state->rows.plan(areas); }

void Coefficients::beginCut(const QRect& area) const { m_state->rows.beginCut(area); }

void Coefficients::endCut(const QRect& area) const { m_state->rows.endCut(area); }

JBLOCKROW Coefficients::row(int ci, int blockRow) const { return m_state->rows.row(ci, blockRow); }

kt::raster::PictureArrival* Coefficients::arrival() const { return &m_state->arrival; }

const kt::raster::PictureChecks& Coefficients::damage() const { return m_state->reading.damage(); }

}  // namespace kt::jpeg
