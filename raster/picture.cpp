/*
 * Keeps pixel memory under an atomic reference count: copies add a reference, writers move to
 * memory of their own while others share it, and the last holder to drop its reference calls the
 * release function. The allocating constructor builds on the one that wraps given memory, with
 * free() as the release. A failed construction leaves a null picture, which copyPixels() and
 * fill() turn into std::bad_alloc.
 */
#include "raster/picture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace kt::raster {
namespace {

void freeMemory(void* memory) { std::free(memory); }  // NOLINT(cppcoreguidelines-no-malloc)

}  // namespace

Picture::Picture(int width, int height, Format format) {
  if (width <= 0 || height <= 0) return;
  const qsizetype stride = qsizetype{width} * 4;
  // Keeps stride * height within qsizetype, so that neither the byte count nor a row offset can
  // overflow.
  if (stride > std::numeric_limits<qsizetype>::max() / height) return;
  const auto bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  auto* memory = static_cast<uchar*>(std::malloc(bytes));  // NOLINT(cppcoreguidelines-no-malloc)
  if (memory == nullptr) return;
  Picture made(memory, width, height, stride, format, freeMemory, memory);
  // The wrapping constructor takes the memory over only when it succeeds; if its sharing record
  // could not be allocated, the memory must be freed here.
  if (made.isNull()) {
    freeMemory(memory);
    return;
  }
  *this = std::move(made);
}

Picture::Picture(uchar* pixels, int width, int height, qsizetype bytesPerLine, Format format,
                 Release release, void* info) {
  if (pixels == nullptr || width <= 0 || height <= 0 || bytesPerLine < qsizetype{width} * 4) {
    return;
  }
  // The count starts at 1 for this picture. No member is set before this succeeds, so a failure
  // leaves the picture null.
  m_shared = new (std::nothrow) Shared{{1}, release, info};
  if (m_shared == nullptr) return;
  m_bits = pixels;
  m_width = width;
  m_height = height;
  m_stride = bytesPerLine;
  m_format = format;
}

Picture::Picture(const Picture& other) noexcept
    : m_shared(other.m_shared),
      m_bits(other.m_bits),
      m_width(other.m_width),
      m_height(other.m_height),
      m_stride(other.m_stride),
      m_format(other.m_format) {
  // Relaxed order is enough: `other` holds a reference throughout, so the count cannot reach zero
  // meanwhile.
  if (m_shared != nullptr) m_shared->refs.fetch_add(1, std::memory_order_relaxed);
}

Picture::Picture(Picture&& other) noexcept
    : m_shared(std::exchange(other.m_shared, nullptr)),
      m_bits(std::exchange(other.m_bits, nullptr)),
      m_width(std::exchange(other.m_width, 0)),
      m_height(std::exchange(other.m_height, 0)),
      m_stride(std::exchange(other.m_stride, 0)),
      m_format(std::exchange(other.m_format, Format::Rgb32)) {}

Picture& Picture::operator=(const Picture& other) noexcept {
  // The temporary takes its reference before the old one is dropped, so this also works when both
  // pictures share the same pixels.
  if (this != &other) *this = Picture(other);
  return *this;
}

Picture& Picture::operator=(Picture&& other) noexcept {
  if (this == &other) return *this;
  drop();
  m_shared = std::exchange(other.m_shared, nullptr);
  m_bits = std::exchange(other.m_bits, nullptr);
  m_width = std::exchange(other.m_width, 0);
  m_height = std::exchange(other.m_height, 0);
  m_stride = std::exchange(other.m_stride, 0);
  m_format = std::exchange(other.m_format, Format::Rgb32);
  return *this;
}

Picture::~Picture() { drop(); }

void Picture::drop() {
  if (m_shared == nullptr) return;
  // fetch_sub gives the count before the subtraction, so 1 means this was the last holder. The
  // acquire-release order makes the other holders' accesses finish before the memory is given
  // back.
  if (m_shared->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    if (m_shared->release != nullptr) m_shared->release(m_shared->info);
    delete m_shared;
  }
  m_shared = nullptr;
  m_bits = nullptr;
}

// The new rows are packed at width * 4 bytes, so both the address and bytesPerLine() may change:
// pointers taken earlier no longer lead to this picture's pixels.
void Picture::copyPixels() {
  Picture own = copy();
  if (own.isNull()) throw std::bad_alloc();
  *this = std::move(own);
}

void Picture::fill(Argb value) {
  if (isNull()) return;
  if (!hasAlpha()) value |= 0xFF000000u;
  if (m_shared->refs.load(std::memory_order_acquire) != 1) {
    // Every pixel is written: new memory, not a copy of the old pixels.
    Picture own(m_width, m_height, m_format);
    if (own.isNull()) throw std::bad_alloc();
    *this = std::move(own);
  }
  for (int y = 0; y < m_height; ++y) {
    auto* row = reinterpret_cast<Argb*>(m_bits + y * m_stride);
    std::fill_n(row, m_width, value);
  }
}

Picture Picture::copy() const {
  if (isNull()) return {};
  Picture own(m_width, m_height, m_format);
  if (own.isNull()) return own;
  const auto bytes = static_cast<std::size_t>(m_width) * 4;
  // Copied row by row, because wrapped memory may have a longer stride than the copy.
  for (int y = 0; y < m_height; ++y)
    std::memcpy(own.m_bits + y * own.m_stride, constScanLine(y), bytes);
  return own;
}

Picture Picture::copy(const QRect& area) const {
  // A null QRect has both sides 0; one with a single side 0 is empty but not null, and gives a
  // null picture below.
  if (area.isNull()) return copy();
  if (isNull() || area.isEmpty()) return {};
  Picture part(area.width(), area.height(), m_format);
  if (part.isNull()) return part;
  const QRect inside = area & rect();
  // New memory is uninitialised, so the pixels outside the picture have to be set before the
  // overlap is copied in.
  if (inside != area) part.fill(0);
  if (inside.isEmpty()) return part;
  const auto bytes = static_cast<std::size_t>(inside.width()) * 4;
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    // Shifts from the picture's coordinates to the area's. For a 4 x 4 area at (-2, -1), the
    // picture's row 0 goes to row 1 of the part, starting 2 pixels (8 bytes) in.
    uchar* to =
        part.m_bits + (y - area.top()) * part.m_stride + qsizetype{inside.left() - area.left()} * 4;
    std::memcpy(to, constScanLine(y) + qsizetype{inside.left()} * 4, bytes);
  }
  return part;
}

bool Picture::operator==(const Picture& other) const {
  if (m_width != other.m_width || m_height != other.m_height || m_format != other.m_format) {
    return false;
  }
  // Pictures that share pixels are equal without reading them, and two null pictures end here too.
  if (m_bits == other.m_bits && m_stride == other.m_stride) return true;
  const Argb mask = hasAlpha() ? 0xFFFFFFFFu : 0x00FFFFFFu;
  for (int y = 0; y < m_height; ++y) {
    const auto* a = reinterpret_cast<const Argb*>(constScanLine(y));
    const auto* b = reinterpret_cast<const Argb*>(other.constScanLine(y));
    for (int x = 0; x < m_width; ++x) {
      if (((a[x] ^ b[x]) & mask) != 0) return false;
    }
  }
  return true;
}

}  // namespace kt::raster
