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

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstring>
#include <string>

#include "jpeg/jpeg_coefficients.h"
#include "jpeg/jpeg_header.h"
#include "jpeg/jpeg_input.h"
#include "jpeg/jpeg_piece_writer.h"
#include "jpeg/jpeg_quality.h"
#include "jpeg/quant_table_change.h"
#include "jpeg/scan_count.h"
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

constexpr char kIccTag[] = "ICC_PROFILE";  // its terminating zero is part of the tag
// An APP2 profile marker's head: the tag, the chunk's number and count.
constexpr unsigned int kIccHead = sizeof kIccTag + 2;

// What the markers of JPEG data tell of a picture of several scans: the
// quantisation table changed in use (changedQuantTable) and the scans.
void takeMarkers(QByteArrayView data, JpegBlocks& blocks) {
  blocks.changedTable = changedQuantTable(data);
  blocks.scans = scanCount(data);
}

void takeMarkers(const jpeg::Input& input, JpegBlocks& blocks) {
  if (input.path.isEmpty()) {
    takeMarkers(QByteArrayView(input.bytes), blocks);
    return;
  }
  QFile file(input.path);
  if (!file.open(QIODevice::ReadOnly)) return;
  const qint64 size = file.size();
  const uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
  if (mapped != nullptr) {
    takeMarkers(QByteArrayView(mapped, static_cast<qsizetype>(size)), blocks);
    return;
  }
  takeMarkers(QByteArrayView(file.readAll()), blocks);
}

std::optional<JpegBlocks> blocksOf(const jpeg::Input& input) {
  // Of a profile's markers only the heads are kept: their lengths count.
  const JpegHeader header(input, {{JPEG_APP0 + 1}, {JPEG_APP0 + 2, kIccHead}});
  if (!header.wasRead()) return std::nullopt;
  const jpeg_decompress_struct& info = header.info();
  int maxH = 1, maxV = 1;
  QList<QSize> sampling;
  for (int ci = 0; ci < info.num_components; ++ci) {
    const jpeg_component_info& c = info.comp_info[ci];
    maxH = std::max(maxH, c.h_samp_factor);
    maxV = std::max(maxV, c.v_samp_factor);
    sampling.append(QSize(c.h_samp_factor, c.v_samp_factor));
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
  blocks.sampling = std::move(sampling);
  blocks.arithmeticCoding = info.arith_code != FALSE;
  for (jpeg_saved_marker_ptr m = info.marker_list; m != nullptr; m = m->next) {
    const auto* data = reinterpret_cast<const char*>(m->data);
    if (m->marker == JPEG_APP0 + 1 && blocks.exif.isEmpty() && m->data_length > 6 &&
        std::memcmp(data, "Exif\0\0", 6) == 0) {
      blocks.exif = QByteArray(data, static_cast<qsizetype>(m->data_length));
    }
    // The markers a piece copies (jpeg_piece_writer.cpp).
    if (m->marker == JPEG_APP0 + 2 && m->data_length >= sizeof kIccTag &&
        std::memcmp(data, kIccTag, sizeof kIccTag) == 0) {
      blocks.profileBytes += std::max<qint64>(0, qint64{m->original_length} - kIccHead);
    }
  }
  if (jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&info))) {
    takeMarkers(input, blocks);
  }
  return blocks;
}

}  // namespace

struct LosslessJpeg::Data {
  std::unique_ptr<jpeg::Coefficients> coefficients;
  int64_t fileBytes = 0;
  int64_t headerBytes = 0;  // before the first scan's data: what every piece repeats, at most
};

namespace {

// The most of a file's start looked at for its headers (a 64 KiB profile
// and the tables fit).
constexpr qsizetype kHeaderLook = qsizetype{256} << 10;

int64_t headerBytesOf(const QByteArray& start) {
  const qsizetype scan = start.indexOf(QByteArrayView("\xFF\xDA", 2));
  return scan < 0 ? start.size() : scan;
}

}  // namespace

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

int64_t coefficientBytes(const JpegBlocks& blocks) {
  int hMax = 1;
  int vMax = 1;
  for (const QSize& sampling : blocks.sampling) {
    hMax = std::max(hMax, sampling.width());
    vMax = std::max(vMax, sampling.height());
  }
  const auto blocksOf = [](int64_t side, int64_t factor, int64_t most) {
    const int64_t count = (side * factor + 8 * most - 1) / (8 * most);
    return (count + factor - 1) / factor * factor;
  };
  int64_t bytes = 0;
  for (const QSize& sampling : blocks.sampling) {
    bytes += blocksOf(blocks.size.width(), std::max(sampling.width(), 1), hMax) *
             blocksOf(blocks.size.height(), std::max(sampling.height(), 1), vMax) *
             static_cast<int64_t>(sizeof(JBLOCK));
  }
  return bytes;
}

QString dataProblem(const JpegBlocks& blocks, const QString& file) {
  const QString name = QDir::toNativeSeparators(file);
  int maxH = 1, maxV = 1;
  for (const QSize& factors : blocks.sampling) {
    maxH = std::max(maxH, factors.width());
    maxV = std::max(maxV, factors.height());
  }
  for (const QSize& factors : blocks.sampling) {
    if (maxH % factors.width() != 0 || maxV % factors.height() != 0) {
      return QStringLiteral(
                 "The picture \"%1\" has a component sampled %2x%3 while its largest sampling "
                 "is %4x%5, a fraction that JPEG decoders do not read: lossless JPEG pieces of it "
                 "would not open.")
          .arg(name)
          .arg(factors.width())
          .arg(factors.height())
          .arg(maxH)
          .arg(maxV);
    }
  }
  if (blocks.changedTable >= 0) {
    return QStringLiteral(
               "The picture \"%1\" defines its quantisation table %2 anew after a part of the "
               "picture was coded with it: lossless JPEG pieces keep one table for each colour "
               "component and cannot be cut from it.")
        .arg(name)
        .arg(blocks.changedTable);
  }
  if (blocks.scans > kMostScans) {
    return QStringLiteral(
               "The picture \"%1\" is coded in %2 scans, more than the %3 a picture is read in: "
               "lossless JPEG pieces are not cut from it.")
        .arg(name)
        .arg(blocks.scans)
        .arg(kMostScans);
  }
  if (blocks.profileBytes > kMostCopiedProfileBytes) {
    return QStringLiteral(
               "The picture \"%1\" carries a colour profile of %2 bytes, which every lossless "
               "JPEG piece would copy: lossless pieces are cut only from pictures whose profile "
               "takes at most %3 bytes.")
        .arg(name)
        .arg(blocks.profileBytes)
        .arg(kMostCopiedProfileBytes);
  }
  return {};
}

QString losslessUnavailable(const std::optional<JpegBlocks>& blocks, int orientation,
                            const QString& file) {
  if (!blocks) {
    return QStringLiteral(
        "Lossless JPEG pieces are cut from a JPEG picture's own data, and the picture is not a "
        "JPEG file.");
  }
  const QString problem = dataProblem(*blocks, file);
  return problem.isEmpty() ? orientationProblem(*blocks, orientation) : problem;
}

namespace {

// The coefficients of JPEG data, turned upright first by an EXIF
// orientation of 2 to 8.
std::unique_ptr<jpeg::Coefficients> coefficientsOf(const QByteArray& file, int orientation,
                                                   jpeg::Coefficients::DamageCheck damageCheck) {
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
  return std::make_unique<jpeg::Coefficients>(jpeg::Input::ofBytes(std::move(data)),
                                              std::move(damageCheck));
}

}  // namespace

LosslessJpeg::LosslessJpeg(const FromFile& file, int orientation)
    : m_data(std::make_unique<Data>()) {
  {
    QFile start(file.path);
    if (start.open(QIODevice::ReadOnly)) {
      m_data->fileBytes = start.size();
      m_data->headerBytes = headerBytesOf(start.read(kHeaderLook));
    }
  }
  if (uprightTransform(orientation) != TJXOP_NONE) {
    // The turn takes the whole file at once.
    QFile whole(file.path);
    if (!whole.open(QIODevice::ReadOnly)) {
      throw kt::Error(jpeg::cannotReadFile(file.path, whole.errorString()));
    }
    m_data->coefficients = coefficientsOf(whole.readAll(), orientation, file.damageCheck);
    return;
  }
  m_data->coefficients =
      std::make_unique<jpeg::Coefficients>(jpeg::Input::ofFile(file.path), file.damageCheck);
}

LosslessJpeg::LosslessJpeg(const QByteArray& file, int orientation)
    : m_data(std::make_unique<Data>()) {
  m_data->coefficients = coefficientsOf(file, orientation, {});
  m_data->fileBytes = file.size();
  m_data->headerBytes = headerBytesOf(file.left(kHeaderLook));
}

int64_t LosslessJpeg::outputBytes(std::size_t pieces) const {
  // A piece's data are the picture's blocks of its area coded again, about
  // as many bytes as in the picture (a piece starts its DC values afresh
  // and ends on a byte), each after the headers.
  constexpr int64_t kPieceEnd = 64;
  return m_data->fileBytes + static_cast<int64_t>(pieces) * (m_data->headerBytes + kPieceEnd);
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

const kt::raster::PictureChecks& LosslessJpeg::damage() const {
  return m_data->coefficients->damage();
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
