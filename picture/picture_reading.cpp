#include "picture/picture_reading.h"

#include <QFileInfo>
#include <utility>
#include <vector>

#include "raster/orientation.h"
#include "raster/picture_memory.h"

namespace kt::picture {

using kt::jpeg::readJpegFile;
using kt::raster::RowSink;
using kt::raster::StreamedRows;

// Rows handed on with their colours converted, each batch once it is filled.
class PictureReading::ConvertedRows final : public RowSink {
 public:
  ConvertedRows(RowSink& to, const ColourConversion* colours, int width)
      : m_to(to),
        m_colours(colours != nullptr && colours->active() ? colours : nullptr),
        m_width(width) {}
  uint32_t* rowToFill(int y) override {
    uint32_t* row = m_to.rowToFill(y);
    if (row != nullptr && m_colours != nullptr) m_rows.push_back(row);
    return row;
  }
  void rowsFilled(int rows) override {
    for (uint32_t* row : m_rows) {
      m_colours->convertRows(reinterpret_cast<uchar*>(row), qsizetype{m_width} * 4, m_width, 1);
    }
    m_rows.clear();
    m_to.rowsFilled(rows);
  }

 private:
  RowSink& m_to;
  const ColourConversion* m_colours;
  int m_width;
  std::vector<uint32_t*> m_rows;
};

namespace {

// A picture that a streamed split reads whole holds all its pixels: they
// count against the memory a streamed reading may hold.
PictureBudget wholeInStreamedSplit(const PictureBudget& budget) {
  PictureBudget streamed = budget;
  streamed.streamed = true;
  PictureBudget whole = budget;
  whole.maxHeldBytes = allowedHeldBytes(streamed);
  whole.wholeCountsAsHeld = true;
  return whole;
}

}  // namespace

PictureReading::PictureReading(const QString& path, const PictureBudget& budget, bool strict,
                               const AdjustOptions& adjust, Hold hold, std::int64_t aheadBytes)
    : m_path(path), m_budget(budget), m_strict(strict), m_adjust(adjust), m_aheadBytes(aheadBytes) {
  m_picture.ext = pictureExtension(path);
  m_picture.name = pictureName(path);
  if (hold == Hold::Whole && !isJpegExtension(m_picture.ext)) {
    m_picture = loadPicture(path, budget, adjust);
    if (m_strict && !m_picture.warning.isEmpty()) {
      throw PictureDamaged(m_picture.warning.toStdString());
    }
    m_size = m_picture.image.size();
    m_rows = m_picture.image.height();
    m_finished = true;
    return;
  }
  const qint64 fileBytes = QFileInfo(path).size();
  m_checks = loadChecks(path, fileBytes, budget);
  if (hold == Hold::Streamed) {
    // A streamed picture is not held whole, so only the user's limit
    // counts; the metadata are in before the size is checked.
    m_checks.declared = [this, path, fileBytes, budget](int64_t width, int64_t height,
                                                        int64_t mostPixels) {
      PictureBudget limit = budget;
      limit.streamed = !heldWhole();
      checkDeclaredSize(path, width, height, fileBytes, mostPixels, limit);
    };
    m_checks.holds = [this, path, budget](int64_t bytes, const char* what) {
      PictureBudget limit = budget;
      limit.streamed = !heldWhole();
      checkHeldMemory(path, bytes, what, limit);
    };
  }
  m_thread = std::thread([this, path, hold] { decode(path, hold); });
  std::unique_lock lock(m_mutex);
  m_changed.wait(lock, [this] { return m_made || m_finished; });
  if (!m_made) {
    lock.unlock();
    m_thread.join();
    std::rethrow_exception(m_error);
  }
}

PictureReading::~PictureReading() {
  {
    const std::lock_guard lock(m_mutex);
    m_stop = true;
    if (m_stream) m_stream->stop();
  }
  if (m_thread.joinable()) m_thread.join();
}

bool PictureReading::heldWhole() const { return m_adjust.orient && m_metadata.exifAfterPixels; }

RowSink* PictureReading::rowsOf(int width, int height, bool alpha) {
  if (heldWhole()) {
    // Turned once whole, and made known only then.
    m_wholeFirst = true;
    m_decoded = kt::raster::newPicture(width, height, alpha);
    m_filling = std::make_unique<kt::raster::ImageRows>(m_decoded);
    return m_filling.get();
  }
  if (m_adjust.convertColors && !m_metadata.icc.isEmpty()) {
    m_colours = std::make_unique<ColourConversion>(m_metadata.icc, m_path);
  }
  const int orientation = m_adjust.orient ? exifOrientation(m_metadata.exif) : 1;
  const QSize upright = kt::raster::turnedSize(QSize(width, height), orientation);
  {
    const std::lock_guard lock(m_mutex);
    if (m_stop) return nullptr;
    m_stream =
        std::make_unique<StreamedRows>(upright.width(), upright.height(), alpha, m_aheadBytes);
    m_size = upright;
    m_made = true;
  }
  m_changed.notify_all();
  // A picture that is turned upright goes to a temporary file first, and
  // its upright rows come once it is read (decode()).
  RowSink* rows = m_stream.get();
  if (orientation != 1) {
    m_spill = std::make_unique<kt::raster::TurnedSpill>(width, height, orientation, m_path);
    rows = m_spill.get();
  }
  m_filling = std::make_unique<ConvertedRows>(*rows, m_colours.get(), width);
  return m_filling.get();
}

void PictureReading::decode(const QString& path, Hold hold) {
  std::exception_ptr error;
  QString warning;
  Picture turned;
  try {
    bool fromTheTop = true;
    if (hold == Hold::Streamed) {
      fromTheTop = streamPictureFile(
          path, pictureFormat(m_picture.ext),
          [this](int width, int height, bool alpha) { return rowsOf(width, height, alpha); },
          &m_checks, &m_metadata);
    } else {
      readJpegFile(path, this, &m_checks, &m_metadata);
    }
    warning = damageWarning(path, m_checks);
    if (!fromTheTop) {
      // Nothing was read: the picture is read whole, as loadPicture reads
      // it, and made known once read.
      LoadedPicture whole = loadPicture(path, wholeInStreamedSplit(m_budget), m_adjust);
      m_wholeFirst = true;
      turned = std::move(whole.image);
      warning = whole.warning;
    } else if (m_wholeFirst) {
      AdjustedPicture adjusted = adjustPicture(std::move(m_decoded), m_metadata, m_adjust, path);
      turned = std::move(adjusted.image);
      warning = joinWarnings(warning, adjusted.warning);
    } else if (m_colours) {
      warning = joinWarnings(warning, m_colours->warning());
    } else if (m_adjust.convertColors && !m_metadata.iccProblem.isEmpty()) {
      warning = joinWarnings(warning, unusableProfileWarning(path, m_metadata.iccProblem));
    }
    // A strict reading refuses a picture that would load with a warning.
    if (m_strict && !warning.isEmpty()) throw PictureDamaged(warning.toStdString());
    // A turned picture's upright rows, once it is read (and not refused).
    if (m_spill) {
      m_spill->replay(*m_stream);
      m_spill.reset();
    }
  } catch (...) {
    error = std::current_exception();
  }
  {
    const std::lock_guard lock(m_mutex);
    m_error = error;
    m_picture.warning = warning;
    if (!error && m_wholeFirst) {
      m_picture.image = std::move(turned);
      m_size = m_picture.image.size();
      m_made = true;
    }
    if (!error) m_rows = m_size.height();
    m_finished = true;
  }
  // Pieces waiting for a streamed picture's rows hear of the end (and of a
  // failure) from the rows.
  if (m_stream) m_stream->finish(error);
  m_changed.notify_all();
}

void PictureReading::pictureMade(const Picture& picture) {
  // The metadata are in: a picture to be turned is made known once it is
  // whole and turned; the colours of the others are converted as their
  // rows arrive.
  if (m_adjust.orient && exifOrientation(m_metadata.exif) != 1) {
    m_wholeFirst = true;
    m_decoded = picture;
    return;
  }
  if (m_adjust.convertColors && !m_metadata.icc.isEmpty()) {
    m_colours = std::make_unique<ColourConversion>(m_metadata.icc, m_path);
  }
  {
    const std::lock_guard lock(m_mutex);
    m_picture.image = picture;
    m_size = picture.size();
    m_made = true;
  }
  m_changed.notify_all();
}

bool PictureReading::rowsDecoded(int rows) {
  if (m_wholeFirst) {
    const std::lock_guard lock(m_mutex);
    return !m_stop;
  }
  if (m_colours && m_colours->active() && rows > m_converted) {
    // Rows no one reads yet: the picture's pixels are shared with the
    // decoder and converted where they are.
    const Picture& image = m_picture.image;
    const qsizetype stride = image.bytesPerLine();
    m_colours->convertRows(const_cast<uchar*>(image.constBits()) + m_converted * stride, stride,
                           image.width(), rows - m_converted);
    m_converted = rows;
  }
  const std::lock_guard lock(m_mutex);
  // The last row counts once the reading is over, so that the picture is
  // whole only when its damage (and a strict reading's refusal) is known.
  if (rows < m_picture.image.height()) m_rows = rows;
  return !m_stop;
}

QString PictureReading::warning() {
  const std::lock_guard lock(m_mutex);
  return m_picture.warning;
}

int PictureReading::rowsReady() {
  const std::lock_guard lock(m_mutex);
  if (m_finished && m_error) std::rethrow_exception(m_error);
  return m_rows;
}

void PictureReading::waitForAll() {
  std::unique_lock lock(m_mutex);
  m_changed.wait(lock, [this] { return m_finished; });
  if (m_error) std::rethrow_exception(m_error);
}

}  // namespace kt::picture
