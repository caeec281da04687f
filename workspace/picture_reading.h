#pragma once

#include <QString>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "raster/picture_arrival.h"
#include "workspace/jpeg_reader.h"
#include "workspace/picture_loader.h"

namespace kt::workspace {

// A picture file read on a thread of its own, so that the rows at the top
// can be used while the rest is decoded: once the constructor returns, the
// picture has its full size and its rows arrive from the top. JPEG files
// are read so; every other picture is read whole in the constructor.
//
//   PictureReading reading(path);
//   use reading.picture() (its image shares the pixels being filled),
//   reading only the rows below reading.rowsReady() ...
//   reading.waitForAll();
class PictureReading final : public kt::raster::PictureArrival, private JpegProgress {
 public:
  // Fails as loadPicture does for a file whose picture cannot be made (a
  // file that is not a JPEG file, for instance, or one beyond the budget);
  // a fault further in the file comes from rowsReady() or waitForAll().
  // A strict reading fails on damaged data (PictureDamaged) where a
  // tolerant one reads them as far as they go and gives a warning.
  explicit PictureReading(const QString& path, const PictureBudget& budget = {},
                          bool strict = false);
  // Stops the decoding where it is and waits for the thread.
  ~PictureReading() override;
  PictureReading(const PictureReading&) = delete;
  PictureReading& operator=(const PictureReading&) = delete;

  const LoadedPicture& picture() const { return m_picture; }
  // The warning of a picture read with damaged data; empty when the data
  // were whole. Known once waitForAll() has returned.
  QString warning();

  int rowCount() const override { return m_picture.image.height(); }
  int rowsReady() override;
  void waitForAll() override;

 private:
  void pictureMade(const QImage& picture) override;
  bool rowsDecoded(int rows) override;
  void decode(const QString& path);

  bool m_strict;
  PictureChecks m_checks;
  LoadedPicture m_picture;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_made = false;
  bool m_finished = false;
  bool m_stop = false;
  int m_rows = 0;
  std::exception_ptr m_error;
  std::thread m_thread;
};

}  // namespace kt::workspace
