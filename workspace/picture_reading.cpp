/*
 * Reads a JPEG file on its own thread while the caller already uses the rows at the top; other
 * pictures are read whole in the constructor. The decoder reports through pictureMade and
 * rowsDecoded, and m_mutex guards the flags, row count and error that both threads share. A fault
 * on the thread is stored and thrown again in the caller's thread.
 */
#include "workspace/picture_reading.h"

#include <QFileInfo>
#include <utility>

namespace kt::workspace {

PictureReading::PictureReading(const QString& path, const PictureBudget& budget, bool strict)
    : m_strict(strict) {
  m_picture.ext = pictureExtension(path);
  m_picture.name = pictureName(path);
  if (!isJpegExtension(m_picture.ext)) {
    m_picture = loadPicture(path, budget);
    if (m_strict && !m_picture.warning.isEmpty()) {
      throw PictureDamaged(m_picture.warning.toStdString());
    }
    m_rows = m_picture.image.height();
    m_finished = true;
    return;
  }
  m_checks = loadChecks(path, QFileInfo(path).size(), budget);
  // m_checks must be set before the thread starts, since decode uses it without the lock.
  m_thread = std::thread([this, path] { decode(path); });
  std::unique_lock lock(m_mutex);
  m_changed.wait(lock, [this] { return m_made || m_finished; });
  if (!m_made) {
    lock.unlock();
    // The destructor does not run when a constructor throws, and destroying a std::thread that is
    // still joinable ends the program, so the thread is joined here.
    m_thread.join();
    std::rethrow_exception(m_error);
  }
}

PictureReading::~PictureReading() {
  {
    const std::lock_guard lock(m_mutex);
    // The next rowsDecoded returns false, which tells the reader to stop.
    m_stop = true;
  }
  if (m_thread.joinable()) m_thread.join();
}

void PictureReading::decode(const QString& path) {
  std::exception_ptr error;
  QString warning;
  try {
    readJpegFile(path, this, &m_checks);
    warning = damageWarning(path, m_checks);
    // Thrown inside the try block, so that the refusal reaches the caller through m_error like a
    // reader's fault.
    if (m_strict && !warning.isEmpty()) throw PictureDamaged(warning.toStdString());
  } catch (...) {
    error = std::current_exception();
  }
  {
    const std::lock_guard lock(m_mutex);
    m_error = error;
    m_picture.warning = warning;
    if (!error) m_rows = m_picture.image.height();
    m_finished = true;
  }
  m_changed.notify_all();
}

void PictureReading::pictureMade(const QImage& picture) {
  {
    const std::lock_guard lock(m_mutex);
    m_picture.image = picture;
    m_made = true;
  }
  m_changed.notify_all();
}

bool PictureReading::rowsDecoded(int rows) {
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

}  // namespace kt::workspace
