// A compressor kept for a thread's life that writes coefficients out again
// (libjpeg's transcoding calls). The piece's blocks are not copied: its
// "virtual arrays" are windows onto the picture's rows of blocks, handed to
// the compressor by its memory manager's access method, which is replaced
// for that. The file grows in the caller's buffer.
#include "jpeg/jpeg_piece_writer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "jpeg/jpeg_errors.h"

namespace kt::jpeg {

namespace {

// A piece's blocks of one component, as the compressor reads them.
struct Window {
  const Coefficients* picture = nullptr;
  int component = 0;
  JDIMENSION top = 0;  // the piece's first row and column of blocks
  JDIMENSION left = 0;
  JDIMENSION high = 0;  // rows of blocks holding the piece's pixels
  JBLOCKROW view[MAX_SAMP_FACTOR]{};
};

// The compressed file, written straight into a QByteArray.
struct Destination {
  jpeg_destination_mgr pub;
  QByteArray* bytes = nullptr;
};

constexpr qsizetype kFirstBuffer = qsizetype{64} * 1024;

// Makes room after the `used` bytes written so far.
void grow(j_compress_ptr cinfo, qsizetype used) {
  auto* d = reinterpret_cast<Destination*>(cinfo->dest);
  const qsizetype size =
      used == 0 ? std::max(d->bytes->capacity(), kFirstBuffer) : std::max(used * 2, kFirstBuffer);
  bool grown = true;
  try {
    d->bytes->resize(size);
  } catch (const std::bad_alloc&) {
    grown = false;
  }
  if (!grown) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 11);
  d->pub.next_output_byte = reinterpret_cast<JOCTET*>(d->bytes->data()) + used;
  d->pub.free_in_buffer = static_cast<std::size_t>(size - used);
}

void initDestination(j_compress_ptr cinfo) { grow(cinfo, 0); }

boolean emptyDestination(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<Destination*>(cinfo->dest);
  grow(cinfo, d->bytes->size());
  return TRUE;
}

void termDestination(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<Destination*>(cinfo->dest);
  d->bytes->resize(d->bytes->size() - static_cast<qsizetype>(d->pub.free_in_buffer));
}

JDIMENSION blocksAcross(int pixels, int sampling, int maxSampling) {
  return static_cast<JDIMENSION>((static_cast<long>(pixels) * sampling + 8L * maxSampling - 1) /
                                 (8L * maxSampling));
}

}  // namespace

struct PieceWriter::State {
  jpeg_compress_struct target{};
  ErrorManager errors{};
  bool created = false;
  Destination destination{};
  std::array<Window, MAX_COMPONENTS> windows{};
  decltype(jpeg_memory_mgr::access_virt_barray) accessArray = nullptr;

  ~State() {
    if (created) jpeg_destroy_compress(&target);
  }
};

namespace {

JBLOCKARRAY accessWindow(j_common_ptr cinfo, jvirt_barray_ptr array, JDIMENSION start,
                         JDIMENSION count, boolean writable) {
  auto& s = *static_cast<PieceWriter::State*>(cinfo->client_data);
  Window* window = nullptr;
  for (Window& w : s.windows) {
    if (reinterpret_cast<jvirt_barray_ptr>(&w) == array) window = &w;
  }
  if (window == nullptr) return s.accessArray(cinfo, array, start, count, writable);
  if (writable || count > MAX_SAMP_FACTOR || window->high == 0) {
    ERREXIT(cinfo, JERR_BAD_VIRTUAL_ACCESS);
  }
  // Rows below the piece's last row of blocks fill its last sampling unit;
  // the compressor makes its own blocks for them and never reads these.
  for (JDIMENSION i = 0; i < count; ++i) {
    const JDIMENSION row = std::min(start + i, window->high - 1);
    window->view[i] =
        window->picture->row(window->component, static_cast<int>(window->top + row)) + window->left;
  }
  return window->view;
}

}  // namespace

PieceWriter::PieceWriter() : m_state(new State) {}

PieceWriter::~PieceWriter() { delete m_state; }

PieceWriter& PieceWriter::ofThisThread() {
  thread_local PieceWriter writer;
  return writer;
}

const char* PieceWriter::error() const { return m_state->errors.message(); }

bool PieceWriter::write(const Coefficients& picture, const QRect& area, QByteArray& bytes) {
  State& s = *m_state;
  if (setjmp(s.errors.jump())) {
    jpeg_abort_compress(&s.target);
    return false;
  }
  if (!s.created) {
    s.target.err = s.errors.install();
    s.created = true;
    jpeg_create_compress(&s.target);
    s.target.client_data = &s;
    s.accessArray = s.target.mem->access_virt_barray;
    s.target.mem->access_virt_barray = accessWindow;
    s.destination.pub.init_destination = initDestination;
    s.destination.pub.empty_output_buffer = emptyDestination;
    s.destination.pub.term_destination = termDestination;
  }
  s.errors.reset();
  s.destination.bytes = &bytes;
  bytes.resize(0);
  s.target.dest = &s.destination.pub;

  // Only reads the picture's parameters: sampling, tables, colour space, JFIF data.
  const j_decompress_ptr source = picture.parameters();
  jpeg_copy_critical_parameters(source, &s.target);
  s.target.image_width = static_cast<JDIMENSION>(area.width());
  s.target.image_height = static_cast<JDIMENSION>(area.height());
  const int maxH = source->max_h_samp_factor;
  const int maxV = source->max_v_samp_factor;
  jvirt_barray_ptr arrays[MAX_COMPONENTS];
  for (int ci = 0; ci < source->num_components; ++ci) {
    const jpeg_component_info& c = source->comp_info[ci];
    Window& w = s.windows[static_cast<std::size_t>(ci)];
    w.picture = &picture;
    w.component = ci;
    w.left = static_cast<JDIMENSION>(area.left() / (8 * maxH) * c.h_samp_factor);
    w.top = static_cast<JDIMENSION>(area.top() / (8 * maxV) * c.v_samp_factor);
    w.high = blocksAcross(area.height(), c.v_samp_factor, maxV);
    arrays[ci] = reinterpret_cast<jvirt_barray_ptr>(&w);
  }
  jpeg_write_coefficients(&s.target, arrays);
  for (jpeg_saved_marker_ptr m = picture.markers(); m != nullptr; m = m->next) {
    static constexpr char kTag[] = "ICC_PROFILE";  // its terminating zero is part of the tag
    if (m->marker == JPEG_APP0 + 2 && m->data_length >= sizeof kTag &&
        std::memcmp(m->data, kTag, sizeof kTag) == 0) {
      jpeg_write_marker(&s.target, JPEG_APP0 + 2, m->data, m->data_length);
    }
  }
  jpeg_finish_compress(&s.target);
  return true;
}

}  // namespace kt::jpeg
