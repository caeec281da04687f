#pragma once

#include <QString>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "jpeg/jpeg_reader.h"
#include "picture/picture_loader.h"
#include "raster/picture_arrival.h"
#include "raster/row_sink.h"
#include "raster/streamed_rows.h"
#include "raster/turned_spill.h"

namespace kt::picture {

using kt::jpeg::JpegProgress;
using kt::raster::Picture;
using kt::raster::PictureMetadata;

// A picture file read on a thread of its own, so that the rows at the top
// can be used while the rest is decoded: once the constructor returns, the
// picture has its full size and its rows arrive from the top. JPEG files
// are read so; every other picture is read whole in the constructor, and so
// is a JPEG file whose picture is to be turned upright (its top rows come
// last). Colours are converted to sRGB row by row as they arrive.
//
// A streamed reading (Hold::Streamed) of a file whose rows come from the
// top (JPEG; PNG and GIF that are not interlaced, uncompressed bitmaps,
// lossy WebP: streamPictureFile) keeps no picture: its rows go to
// streamedRows(), which holds only those that the pieces of a split still
// need, and the picture's budget is only the one the user set
// (PictureBudget::streamed). A picture to be turned upright is spilled to a
// temporary file as it is stored (TurnedSpill), and its upright rows come
// once it is read. A picture whose EXIF block follows its pixels (a PNG
// file's may), so that whether it turns is known only once it is read, is
// held whole, and so is every other file, read as loadPicture reads it
// before the constructor returns.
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
  // tolerant one reads them as far as they go and gives a warning. The
  // picture is adjusted as loadPicture adjusts it.
  // `aheadBytes`: how far a streamed reading runs ahead of the rows held
  // (StreamedRows; tests take less).
  enum class Hold { Whole, Streamed };
  explicit PictureReading(const QString& path, const PictureBudget& budget = {},
                          bool strict = false, const AdjustOptions& adjust = {},
                          Hold hold = Hold::Whole,
                          std::int64_t aheadBytes = kt::raster::StreamedRows::kAheadBytes);
  // Stops the decoding where it is and waits for the thread.
  ~PictureReading() override;
  PictureReading(const PictureReading&) = delete;
  PictureReading& operator=(const PictureReading&) = delete;

  // The picture's names, and its pixels unless they are streamed.
  const LoadedPicture& picture() const { return m_picture; }
  // The picture's size.
  QSize size() const { return m_size; }
  // The rows of a streamed picture; null when the picture is held whole.
  kt::raster::StreamedRows* streamedRows() const { return m_stream.get(); }
  // The warning of a picture read with damaged data or a colour profile
  // that could not be used; empty when all was well. Known once
  // waitForAll() has returned.
  QString warning();

  int rowCount() const override { return m_size.height(); }
  int rowsReady() override;
  void waitForAll() override;

 private:
  class ConvertedRows;
  void pictureMade(const Picture& picture) override;
  bool rowsDecoded(int rows) override;
  void decode(const QString& path, Hold hold);
  // Where a streamed reading puts the rows of a picture of this size.
  kt::raster::RowSink* rowsOf(int width, int height, bool alpha);
  // Whether a streamed picture is held whole: whether it turns is known
  // only once it is read.
  bool heldWhole() const;

  QString m_path;
  PictureBudget m_budget;
  bool m_strict;
  AdjustOptions m_adjust;
  std::int64_t m_aheadBytes;
  PictureChecks m_checks;
  // Filled by the decoder before it makes the picture.
  PictureMetadata m_metadata;
  // Decoding thread only: the picture is turned once it is whole, and is
  // made known only then; the conversion of colours and the rows done.
  bool m_wholeFirst = false;
  Picture m_decoded;
  std::unique_ptr<ColourConversion> m_colours;
  int m_converted = 0;
  LoadedPicture m_picture;
  QSize m_size;
  // A streamed reading's rows, and what fills them (with the colours
  // converted).
  std::unique_ptr<kt::raster::StreamedRows> m_stream;
  std::unique_ptr<kt::raster::TurnedSpill> m_spill;  // a picture to be turned, as stored
  std::unique_ptr<kt::raster::RowSink> m_filling;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_made = false;
  bool m_finished = false;
  bool m_stop = false;
  int m_rows = 0;
  std::exception_ptr m_error;
  std::thread m_thread;
};

}  // namespace kt::picture
