#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QtGlobal>
#include <atomic>
#include <cstdint>

#include "raster/argb.h"

namespace kt::raster {

// A picture in memory: width() x height() 32-bit pixels (Argb), rows from
// the top, each bytesPerLine() bytes after the one above. Rgb32 pictures
// hold 0xFFRRGGBB, Argb32 ones 0xAARRGGBB with alpha not premultiplied:
// the layout of QImage's Format_RGB32 and Format_ARGB32, so that the window
// shows one without copying it. A default picture is null: no pixels, no
// size.
//
// Copies share their pixels. What writes to them (bits(), scanLine(),
// fill(), setPixel(), called on a picture that is not const) first copies
// them when another picture shares them, so that a copy keeps the pixels it
// was made with while the original is drawn into; the const members never
// copy. One picture object is read from several threads at once only
// through its const members; copies of it may live on other threads.
class Picture {
 public:
  enum class Format : uint8_t {
    Rgb32,   // 0xFFRRGGBB
    Argb32,  // 0xAARRGGBB, not premultiplied
  };
  // Gives back memory handed to a picture, with the `info` it was handed
  // with, once no picture holds it.
  using Release = void (*)(void* info);

  Picture() = default;
  // A picture of uninitialised pixels; null when a side is not positive or
  // memory runs out.
  Picture(int width, int height, Format format);
  Picture(QSize size, Format format) : Picture(size.width(), size.height(), format) {}
  // A picture over memory of the caller's, which `release` (may be null)
  // gives back once the last copy has gone. Null, with the memory still the
  // caller's and `release` never called, when the sizes do not fit or there
  // is no memory for the sharing.
  Picture(uchar* pixels, int width, int height, qsizetype bytesPerLine, Format format,
          Release release, void* info);

  Picture(const Picture& other) noexcept;
  Picture(Picture&& other) noexcept;
  Picture& operator=(const Picture& other) noexcept;
  Picture& operator=(Picture&& other) noexcept;
  ~Picture();

  bool isNull() const { return m_bits == nullptr; }
  int width() const { return m_width; }
  int height() const { return m_height; }
  QSize size() const { return {m_width, m_height}; }
  QRect rect() const { return {0, 0, m_width, m_height}; }
  Format format() const { return m_format; }
  bool hasAlpha() const { return m_format == Format::Argb32; }
  qsizetype bytesPerLine() const { return m_stride; }
  qsizetype sizeInBytes() const { return m_stride * m_height; }

  // The pixels to write: copied first when another picture shares them.
  uchar* bits() {
    detach();
    return m_bits;
  }
  uchar* scanLine(int y) {
    detach();
    return m_bits + y * m_stride;
  }
  // The pixels to read, never copied.
  const uchar* bits() const { return m_bits; }
  const uchar* constBits() const { return m_bits; }
  const uchar* scanLine(int y) const { return m_bits + y * m_stride; }
  const uchar* constScanLine(int y) const { return m_bits + y * m_stride; }

  // One pixel inside the picture. An Rgb32 picture's pixels read, and are
  // written, with 0xFF as their alpha, whatever their top byte held.
  Argb pixel(int x, int y) const {
    const Argb value = reinterpret_cast<const Argb*>(constScanLine(y))[x];
    return hasAlpha() ? value : value | 0xFF000000u;
  }
  Argb pixel(QPoint at) const { return pixel(at.x(), at.y()); }
  void setPixel(int x, int y, Argb value) {
    reinterpret_cast<Argb*>(scanLine(y))[x] = hasAlpha() ? value : value | 0xFF000000u;
  }
  // Every pixel set to `value` (opaque in an Rgb32 picture).
  void fill(Argb value);
  // Not a colour of Qt's by name: its enum would pass for a pixel value.
  void fill(Qt::GlobalColor) = delete;

  // Pixels of its own, shared with no other picture.
  void detach() {
    if (m_shared != nullptr && m_shared->refs.load(std::memory_order_acquire) != 1) copyPixels();
  }
  // A picture of its own of the same pixels; null when memory runs out.
  Picture copy() const;
  // The area's pixels in a picture of its own, of the area's size; where
  // the area reaches beyond the picture its pixels are 0 (opaque black in
  // an Rgb32 picture). A null area copies the whole picture; null when the
  // area is empty or memory runs out.
  Picture copy(const QRect& area) const;
  Picture copy(int x, int y, int width, int height) const {
    return copy(QRect(x, y, width, height));
  }

  // The same size, format and pixels (in an Rgb32 picture the colours;
  // the top byte is not compared). Null pictures are equal.
  bool operator==(const Picture& other) const;

 private:
  struct Shared {
    std::atomic<int> refs;
    Release release;
    void* info;
  };

  void copyPixels();
  void drop();

  Shared* m_shared = nullptr;
  uchar* m_bits = nullptr;
  int m_width = 0;
  int m_height = 0;
  qsizetype m_stride = 0;
  Format m_format = Format::Rgb32;
};

}  // namespace kt::raster
