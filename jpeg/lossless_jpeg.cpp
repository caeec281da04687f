// Pieces cut from a JPEG picture's own compressed data. The picture's DCT
// coefficients are read once, on a thread of their own, and every piece is
// written from them by a compressor that takes the picture's sampling and
// quantisation tables, without going through pixels; pieces are cut from
// the rows already read while the rest is still being read. Worker threads
// share the coefficients, so a picture costs one reading and its
// coefficients' memory however many pieces are cut. A picture turned by its
// EXIF orientation is turned upright first with libjpeg-turbo's lossless
// transform.
#include "jpeg/lossless_jpeg.h"

#include <turbojpeg.h>

#include <QFile>
#include <algorithm>
#include <cstring>
#include <string>

#include "jpeg/jpeg_coefficients.h"
#include "jpeg/jpeg_header.h"
#include "jpeg/jpeg_input.h"
#include "jpeg/jpeg_piece_writer.h"
#include "jpeg/jpeg_quality.h"
#include "platform/error.h"

namespace kt::jpeg {

using kt::jpeg::BlockGrid;

namespace {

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

std::optional<JpegBlocks> blocksOf(const jpeg::Input& input) {
  const JpegHeader header(input, JPEG_APP0 + 1);
  if (!header.wasRead()) return std::nullopt;
  const jpeg_decompress_struct& info = header.info();
  int maxH = 1, maxV = 1;
  for (int ci = 0; ci < info.num_components; ++ci) {
    maxH = std::max(maxH, info.comp_info[ci].h_samp_factor);
    maxV = std::max(maxV, info.comp_info[ci].v_samp_factor);
  }
  JpegBlocks blocks{QSize(static_cast<int>(info.image_width), static_cast<int>(info.image_height)),
                    kt::jpeg::blockGridOf(maxH, maxV),
                    {}};
  // The first component's table is the luminance's (or the grey picture's).
  const int table = info.num_components > 0 ? info.comp_info[0].quant_tbl_no : -1;
  if (table >= 0 && table < NUM_QUANT_TBLS && info.quant_tbl_ptrs[table] != nullptr) {
    QuantTable luminance{};
    std::copy_n(info.quant_tbl_ptrs[table]->quantval, luminance.size(), luminance.begin());
    blocks.quality = estimatedQuality(luminance);
  }
  for (jpeg_saved_marker_ptr m = info.marker_list; m != nullptr; m = m->next) {
    const auto* data = reinterpret_cast<const char*>(m->data);
    if (m->marker == JPEG_APP0 + 1 && m->data_length > 6 && std::memcmp(data, "Exif\0\0", 6) == 0) {
      blocks.exif = QByteArray(data, static_cast<qsizetype>(m->data_length));
      break;
    }
  }
  return blocks;
}

}  // namespace

struct LosslessJpeg::Data {
  std::unique_ptr<jpeg::Coefficients> coefficients;
};

std::optional<JpegBlocks> readJpegBlocks(const QByteArray& file) {
  return blocksOf(jpeg::Input::ofBytes(file));
}

std::optional<JpegBlocks> readJpegBlocksOfFile(const QString& path) {
  return blocksOf(jpeg::Input::ofFile(path));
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

LosslessJpeg::LosslessJpeg(const FromFile& file, int orientation)
    : m_data(std::make_unique<Data>()) {
  if (uprightTransform(orientation) != TJXOP_NONE) {
    // The turn takes the whole file at once.
    QFile whole(file.path);
    if (!whole.open(QIODevice::ReadOnly)) {
      throw kt::Error(jpeg::cannotReadFile(file.path, whole.errorString()));
    }
    m_data = std::move(LosslessJpeg(whole.readAll(), orientation).m_data);
    return;
  }
  m_data->coefficients = std::make_unique<jpeg::Coefficients>(jpeg::Input::ofFile(file.path));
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
    size = turnedSize;
  }
  QByteArray data = file;
  if (turned != nullptr) {
    data = QByteArray(reinterpret_cast<const char*>(turned), static_cast<qsizetype>(size));
    tjFree(turned);
  }
  m_data->coefficients =
      std::make_unique<jpeg::Coefficients>(jpeg::Input::ofBytes(std::move(data)));
}

LosslessJpeg::~LosslessJpeg() = default;

QSize LosslessJpeg::size() const { return m_data->coefficients->size(); }

BlockGrid LosslessJpeg::grid() const {
  const QSize sampling = m_data->coefficients->sampling();
  return kt::jpeg::blockGridOf(sampling.width(), sampling.height());
}

void LosslessJpeg::expect(const std::vector<QRect>& areas) const {
  m_data->coefficients->expect(areas);
}

kt::raster::PictureArrival* LosslessJpeg::arrival() const {
  return m_data->coefficients->arrival();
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
        kt::jpeg::offGridMessage({vertical, vertical ? area.left() : area.top()}, g).toStdString());
  }
  const jpeg::Coefficients& picture = *m_data->coefficients;
  picture.beginCut(area);
  // The rows are held until the piece is written, however it ends.
  struct Hold {
    const jpeg::Coefficients& picture;
    const QRect& area;
    ~Hold() { picture.endCut(area); }
  } hold{picture, area};
  jpeg::PieceWriter& writer = jpeg::PieceWriter::ofThisThread();
  if (!writer.write(picture, area, bytes)) {
    throw kt::Error(std::string("A lossless JPEG piece cannot be written: ") + writer.error());
  }
}

}  // namespace kt::jpeg
