// Pieces cut from a JPEG picture's own compressed data. The picture's DCT
// coefficients are read once with libjpeg's transcoding interface; every
// piece copies the blocks of its area into a compressor of its own, which
// takes the picture's sampling and quantisation tables, and writes them out
// again without going through pixels. Worker threads share the read
// coefficients, so a picture costs one reading and its coefficients' memory
// however many pieces are cut. A picture turned by its EXIF orientation is
// turned upright first with libjpeg-turbo's lossless transform.
#include "split/lossless_jpeg.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on
#include <turbojpeg.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/error.h"

namespace kt::split {

using kt::workspace::BlockGrid;

namespace {

// Fatal errors jump back to the function that started the library's work,
// with the library's message kept; warnings (damaged data, read as far as
// they go) are dropped.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void errorExit(j_common_ptr cinfo) {
  auto* error = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, error->message);
  std::longjmp(error->jump, 1);
}

void dropMessage(j_common_ptr, int) {}

void installErrors(ErrorManager& error) {
  jpeg_std_error(&error.pub);
  error.pub.error_exit = errorExit;
  error.pub.emit_message = dropMessage;
  error.message[0] = '\0';
}

bool isProfileMarker(const jpeg_marker_struct& marker) {
  static constexpr char kTag[] = "ICC_PROFILE";  // its terminating zero is part of the tag
  return marker.marker == JPEG_APP0 + 2 && marker.data_length >= sizeof kTag &&
         std::memcmp(marker.data, kTag, sizeof kTag) == 0;
}

JDIMENSION roundUp(JDIMENSION value, int step) {
  const auto s = static_cast<JDIMENSION>(step);
  return (value + s - 1) / s * s;
}

JDIMENSION blocksAcross(int pixels, int sampling, int maxSampling) {
  return static_cast<JDIMENSION>((static_cast<long>(pixels) * sampling + 8L * maxSampling - 1) /
                                 (8L * maxSampling));
}

// The lossless transform that turns a picture of this EXIF orientation upright.
TJXOP uprightTransform(int orientation) {
  switch (orientation) {
    case 2:
      return TJXOP_HFLIP;
    case 3:
      return TJXOP_ROT180;
    case 4:
      return TJXOP_VFLIP;
    case 5:
      return TJXOP_TRANSPOSE;
    case 6:
      return TJXOP_ROT90;
    case 7:
      return TJXOP_TRANSVERSE;
    case 8:
      return TJXOP_ROT270;
    default:
      return TJXOP_NONE;
  }
}

struct HeaderRead {
  jpeg_decompress_struct info{};
  ErrorManager error{};
  bool created = false;
  ~HeaderRead() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

bool readHeader(HeaderRead& read, const QByteArray& file) {
  installErrors(read.error);
  read.info.err = &read.error.pub;
  if (setjmp(read.error.jump)) return false;
  jpeg_create_decompress(&read.info);
  read.created = true;
  jpeg_mem_src(&read.info, reinterpret_cast<const unsigned char*>(file.constData()),
               static_cast<unsigned long>(file.size()));
  jpeg_save_markers(&read.info, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(&read.info, TRUE);
  return true;
}

}  // namespace

struct LosslessJpeg::Data {
  jpeg_decompress_struct source{};
  ErrorManager error{};
  bool created = false;
  // The coefficients' block rows, for each component every row of real
  // blocks, taken once so that the workers only read memory.
  std::vector<std::vector<JBLOCKROW>> rows;
  // The colour profile's APP2 markers, as the file holds them.
  std::vector<std::vector<JOCTET>> profile;

  Data() = default;
  Data(const Data&) = delete;
  Data& operator=(const Data&) = delete;
  ~Data() {
    if (created) jpeg_destroy_decompress(&source);
  }
};

namespace {

// Reads the coefficients; false with the library's message on failure.
bool readCoefficients(LosslessJpeg::Data& d, const unsigned char* bytes, unsigned long size) {
  installErrors(d.error);
  d.source.err = &d.error.pub;
  if (setjmp(d.error.jump)) return false;
  jpeg_create_decompress(&d.source);
  d.created = true;
  jpeg_mem_src(&d.source, bytes, size);
  jpeg_save_markers(&d.source, JPEG_APP0 + 2, 0xFFFF);
  jpeg_read_header(&d.source, TRUE);
  jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&d.source);
  for (int ci = 0; ci < d.source.num_components; ++ci) {
    const jpeg_component_info& component = d.source.comp_info[ci];
    std::vector<JBLOCKROW>& rows = d.rows[static_cast<std::size_t>(ci)];
    rows.resize(component.height_in_blocks);
    for (JDIMENSION r = 0; r < component.height_in_blocks; ++r) {
      rows[r] = (*d.source.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&d.source),
                                                    coefficients[ci], r, 1, FALSE)[0];
    }
  }
  return true;
}

// One piece's compression, freed whichever way it ends.
struct PieceCut {
  jpeg_compress_struct target{};
  ErrorManager error{};
  bool created = false;
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  PieceCut() = default;
  PieceCut(const PieceCut&) = delete;
  PieceCut& operator=(const PieceCut&) = delete;
  ~PieceCut() {
    if (created) jpeg_destroy_compress(&target);
    std::free(out);
  }
};

bool compressPiece(const LosslessJpeg::Data& d, const QRect& area, PieceCut& cut) {
  installErrors(cut.error);
  cut.target.err = &cut.error.pub;
  if (setjmp(cut.error.jump)) return false;
  jpeg_create_compress(&cut.target);
  cut.created = true;
  jpeg_mem_dest(&cut.target, &cut.out, &cut.outSize);
  // Only reads the source: its sampling, tables, colour space and JFIF data.
  auto* source = const_cast<j_decompress_ptr>(&d.source);
  jpeg_copy_critical_parameters(source, &cut.target);
  cut.target.image_width = static_cast<JDIMENSION>(area.width());
  cut.target.image_height = static_cast<JDIMENSION>(area.height());
  const int maxH = d.source.max_h_samp_factor;
  const int maxV = d.source.max_v_samp_factor;
  const int components = d.source.num_components;
  jvirt_barray_ptr arrays[MAX_COMPONENTS];
  for (int ci = 0; ci < components; ++ci) {
    const jpeg_component_info& c = d.source.comp_info[ci];
    arrays[ci] = (*cut.target.mem->request_virt_barray)(
        reinterpret_cast<j_common_ptr>(&cut.target), JPOOL_IMAGE, FALSE,
        roundUp(blocksAcross(area.width(), c.h_samp_factor, maxH), c.h_samp_factor),
        roundUp(blocksAcross(area.height(), c.v_samp_factor, maxV), c.v_samp_factor),
        static_cast<JDIMENSION>(c.v_samp_factor));
  }
  jpeg_write_coefficients(&cut.target, arrays);
  for (const std::vector<JOCTET>& marker : d.profile) {
    jpeg_write_marker(&cut.target, JPEG_APP0 + 2, marker.data(),
                      static_cast<unsigned int>(marker.size()));
  }
  for (int ci = 0; ci < components; ++ci) {
    const jpeg_component_info& c = d.source.comp_info[ci];
    const JDIMENSION wide = blocksAcross(area.width(), c.h_samp_factor, maxH);
    const JDIMENSION high = blocksAcross(area.height(), c.v_samp_factor, maxV);
    const JDIMENSION allWide = roundUp(wide, c.h_samp_factor);
    const JDIMENSION allHigh = roundUp(high, c.v_samp_factor);
    const auto left = static_cast<JDIMENSION>(area.left() / (8 * maxH) * c.h_samp_factor);
    const auto top = static_cast<JDIMENSION>(area.top() / (8 * maxV) * c.v_samp_factor);
    const std::vector<JBLOCKROW>& rows = d.rows[static_cast<std::size_t>(ci)];
    for (JDIMENSION r = 0; r < allHigh; ++r) {
      JBLOCKROW row = (*cut.target.mem->access_virt_barray)(
          reinterpret_cast<j_common_ptr>(&cut.target), arrays[ci], r, 1, TRUE)[0];
      // The blocks that fill the last sampling unit are never written out
      // (the compressor makes its own); they are zero all the same.
      JDIMENSION copied = 0;
      if (r < high) {
        std::memcpy(row, rows[top + r] + left, wide * sizeof(JBLOCK));
        copied = wide;
      }
      std::memset(row + copied, 0, (allWide - copied) * sizeof(JBLOCK));
    }
  }
  jpeg_finish_compress(&cut.target);
  return true;
}

}  // namespace

std::optional<JpegBlocks> readJpegBlocks(const QByteArray& file) {
  HeaderRead read;
  if (!readHeader(read, file)) return std::nullopt;
  int maxH = 1, maxV = 1;
  for (int ci = 0; ci < read.info.num_components; ++ci) {
    maxH = std::max(maxH, read.info.comp_info[ci].h_samp_factor);
    maxV = std::max(maxV, read.info.comp_info[ci].v_samp_factor);
  }
  JpegBlocks blocks{
      QSize(static_cast<int>(read.info.image_width), static_cast<int>(read.info.image_height)),
      kt::workspace::blockGridOf(maxH, maxV),
      {}};
  for (jpeg_saved_marker_ptr m = read.info.marker_list; m != nullptr; m = m->next) {
    const auto* data = reinterpret_cast<const char*>(m->data);
    if (m->marker == JPEG_APP0 + 1 && m->data_length > 6 && std::memcmp(data, "Exif\0\0", 6) == 0) {
      blocks.exif = QByteArray(data, static_cast<qsizetype>(m->data_length));
      break;
    }
  }
  return blocks;
}

QString orientationProblem(const JpegBlocks& blocks, int orientation) {
  if (orientation < 2 || orientation > 8) return {};
  // Mirroring an axis moves its partial blocks from the far edge to the near one.
  const bool mirrorsWidth =
      orientation == 2 || orientation == 3 || orientation == 7 || orientation == 8;
  const bool mirrorsHeight =
      orientation == 3 || orientation == 4 || orientation == 6 || orientation == 7;
  const auto problem = [](const char* side, int pixels, int step) {
    return QStringLiteral(
               "The picture is turned upright by its EXIF orientation, and its stored %1 (%2 "
               "pixels) is not a whole number of its %3-pixel blocks: it cannot be cut without "
               "compressing it again.")
        .arg(QLatin1String(side))
        .arg(pixels)
        .arg(step);
  };
  if (mirrorsWidth && blocks.size.width() % blocks.grid.width != 0) {
    return problem("width", blocks.size.width(), blocks.grid.width);
  }
  if (mirrorsHeight && blocks.size.height() % blocks.grid.height != 0) {
    return problem("height", blocks.size.height(), blocks.grid.height);
  }
  return {};
}

QString losslessUnavailable(const std::optional<JpegBlocks>& blocks, int orientation) {
  if (!blocks) {
    return QStringLiteral(
        "Lossless JPEG pieces are cut from a JPEG picture's own data, and the picture is not a "
        "JPEG file.");
  }
  return orientationProblem(*blocks, orientation);
}

LosslessJpeg::LosslessJpeg(const QByteArray& file, int orientation)
    : m_data(std::make_unique<Data>()) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(file.constData());
  auto size = static_cast<unsigned long>(file.size());
  // The upright picture, when the orientation turns it; freed once read.
  unsigned char* turned = nullptr;
  const TJXOP transform = uprightTransform(orientation);
  if (transform != TJXOP_NONE) {
    const std::optional<JpegBlocks> blocks = readJpegBlocks(file);
    if (!blocks) throw kt::Error("The picture's JPEG data cannot be read.");
    const QString problem = orientationProblem(*blocks, orientation);
    if (!problem.isEmpty()) throw kt::Error(problem.toStdString());
    tjhandle handle = tjInitTransform();
    if (handle == nullptr) throw kt::Error("The JPEG transform cannot be started.");
    tjtransform turn{};
    turn.op = transform;
    turn.options = TJXOPT_PERFECT;
    unsigned long turnedSize = 0;
    if (tjTransform(handle, bytes, size, 1, &turned, &turnedSize, &turn, 0) != 0) {
      const std::string message = tjGetErrorStr2(handle);
      tjFree(turned);
      tjDestroy(handle);
      throw kt::Error("The picture cannot be turned upright without loss: " + message);
    }
    tjDestroy(handle);
    bytes = turned;
    size = turnedSize;
  }
  Data& d = *m_data;
  d.rows.resize(MAX_COMPONENTS);
  const bool read = readCoefficients(d, bytes, size);
  tjFree(turned);
  if (!read) {
    throw kt::Error(std::string("The picture's JPEG data cannot be read: ") + d.error.message);
  }
  for (jpeg_saved_marker_ptr m = d.source.marker_list; m != nullptr; m = m->next) {
    if (isProfileMarker(*m)) d.profile.emplace_back(m->data, m->data + m->data_length);
  }
}

LosslessJpeg::~LosslessJpeg() = default;

QSize LosslessJpeg::size() const {
  return {static_cast<int>(m_data->source.image_width),
          static_cast<int>(m_data->source.image_height)};
}

BlockGrid LosslessJpeg::grid() const {
  return kt::workspace::blockGridOf(m_data->source.max_h_samp_factor,
                                    m_data->source.max_v_samp_factor);
}

void LosslessJpeg::cut(const QRect& area, QByteArray& bytes) const {
  const BlockGrid g = grid();
  if (area.isEmpty() || !QRect(QPoint(0, 0), size()).contains(area)) {
    throw kt::Error(QStringLiteral("The piece at %1, %2 (%3 x %4) lies outside the picture.")
                        .arg(area.left())
                        .arg(area.top())
                        .arg(area.width())
                        .arg(area.height())
                        .toStdString());
  }
  if (area.left() % g.width != 0 || area.top() % g.height != 0) {
    const bool vertical = area.left() % g.width != 0;
    throw kt::Error(
        kt::workspace::offGridMessage({vertical, vertical ? area.left() : area.top()}, g)
            .toStdString());
  }
  PieceCut cut;
  if (!compressPiece(*m_data, area, cut)) {
    throw kt::Error(std::string("A lossless JPEG piece cannot be written: ") + cut.error.message);
  }
  bytes.resize(0);
  bytes.append(reinterpret_cast<const char*>(cut.out), static_cast<qsizetype>(cut.outSize));
}

}  // namespace kt::split
