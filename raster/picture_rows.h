#pragma once

#include <QRect>
#include <QSize>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "raster/picture.h"

namespace kt::raster {

// The picture a split reads: its size, whether its pixels carry alpha, and
// its rows by index, each row width() 32-bit pixels 0xAARRGGBB (not
// premultiplied; 0xFF in the top byte of a picture without alpha). The
// pieces are cut and encoded from here, never from the whole picture, so a
// reading may hand the rows on as they are decoded and let go of the rows
// no piece needs any more.
//
// The rows may be read from several threads at once. A reader reads only
// rows inside the picture and, while the picture still arrives, only those
// that are there (raster/picture_arrival.h).
class PictureRows {
 public:
  virtual ~PictureRows() = default;

  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual bool hasAlpha() const = 0;
  virtual const uint32_t* row(int y) const = 0;

  // Told by the reader of one piece's rows (pieceRows) that it reads no
  // row above `y` any more, so that a reading that holds rows may let them
  // go; from then on it reads only rows from `y` down. Encoders that take
  // their rows from the top say so as they go; others need not.
  virtual void letGoAbove(int y) const { (void)y; }

  // Whether the rows are read while the pieces are cut and held only while
  // pieces need them (StreamedRows): the pieces that will be cut must then
  // be given to expect() first, and each piece read through pieceRows().
  virtual bool streams() const { return false; }
  // The areas of the pieces that will be cut, each once, roughly in this
  // order; once, before the first piece.
  virtual void expect(const std::vector<QRect>& areas) const { (void)areas; }
  // The rows of one expected piece, read through a reader of its own that
  // holds them until it is destroyed or lets them go (letGoAbove); null
  // when the picture is read itself.
  virtual std::unique_ptr<PictureRows> pieceRows(const QRect& area) const {
    (void)area;
    return nullptr;
  }

  QRect rect() const { return {0, 0, width(), height()}; }
};

// The rows of a whole picture in memory, shared with the picture, not
// copied.
class WholePicture final : public PictureRows {
 public:
  explicit WholePicture(Picture picture) : m_picture(std::move(picture)) {}

  int width() const override { return m_picture.width(); }
  int height() const override { return m_picture.height(); }
  bool hasAlpha() const override { return m_picture.hasAlpha(); }
  const uint32_t* row(int y) const override {
    return reinterpret_cast<const uint32_t*>(m_picture.constScanLine(y));
  }

  const Picture& picture() const { return m_picture; }

 private:
  Picture m_picture;
};

// A picture's size without its pixels, for what is worked out from the
// size alone (the files a split would write, the pieces it would cut), of
// a picture that is not held at that size (a preview). No row is read.
class SizeOnlyPicture final : public PictureRows {
 public:
  explicit SizeOnlyPicture(QSize size) : m_size(size) {}

  int width() const override { return m_size.width(); }
  int height() const override { return m_size.height(); }
  bool hasAlpha() const override { return false; }
  const uint32_t* row(int) const override { return nullptr; }

 private:
  QSize m_size;
};

}  // namespace kt::raster
