#include "raster/picture_memory.h"

#include <QtGlobal>
#include <cstddef>
#include <new>
#include <string>

#include "platform/error.h"

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace kt::raster {
namespace {

#if defined(Q_OS_LINUX)
// A large picture is written row by row right after it is allocated, and
// on Linux the first touch of every 4 KiB page costs a fault: for a picture
// of hundreds of megabytes that takes longer than decoding it. Memory of
// our own, in 2 MiB pages where the system grants them, saves most of it.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kOwnMemoryFrom = 16 * kHugePage;

struct Mapping {
  void* start;
  std::size_t length;
};

void unmap(void* info) {
  auto* mapping = static_cast<Mapping*>(info);
  munmap(mapping->start, mapping->length);
  delete mapping;
}

// Null when the picture is small or the memory cannot be had this way.
Picture pictureInHugePages(int width, int height, Picture::Format format) {
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  const std::size_t bytes = stride * static_cast<std::size_t>(height);
  if (bytes < kOwnMemoryFrom) return {};
  const std::size_t length = bytes + kHugePage;  // room to start on a 2 MiB boundary
  void* start = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (start == MAP_FAILED) return {};
  auto* mapping = new (std::nothrow) Mapping{start, length};
  if (mapping == nullptr) {
    munmap(start, length);
    return {};
  }
  const auto address = reinterpret_cast<std::uintptr_t>(start);
  const auto first = (address + kHugePage - 1) & ~(kHugePage - 1);
  auto* pixels = static_cast<uchar*>(start) + (first - address);
  madvise(pixels, bytes, MADV_HUGEPAGE);
  Picture picture(pixels, width, height, static_cast<qsizetype>(stride), format, unmap, mapping);
  if (picture.isNull()) unmap(mapping);
  return picture;
}
#else
Picture pictureInHugePages(int, int, Picture::Format) { return {}; }
#endif

// Refuses a size beyond the limits; returns the size as the messages give it.
std::string checkedSize(int64_t width, int64_t height) {
  std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
      width * height > kMaxPicturePixels) {
    throw Error("A picture of " + size + " pixels is too large");
  }
  return size;
}

}  // namespace

Picture newPicture(int64_t width, int64_t height, bool alpha) {
  const std::string size = checkedSize(width, height);
  const int w = static_cast<int>(width);
  const int h = static_cast<int>(height);
  const Picture::Format format = alpha ? Picture::Format::Argb32 : Picture::Format::Rgb32;
  Picture picture = pictureInHugePages(w, h, format);
  if (picture.isNull()) picture = Picture(w, h, format);
  if (picture.isNull()) throw Error("Not enough memory for a picture of " + size + " pixels");
  return picture;
}

PassingRows::PassingRows(int64_t width, int64_t height) {
  const std::string size = checkedSize(width, height);
  m_stride = static_cast<qsizetype>(width) * 4;
  m_size = static_cast<std::size_t>(m_stride) * static_cast<std::size_t>(height);
#if defined(Q_OS_LINUX)
  void* start = mmap(nullptr, m_size, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (start != MAP_FAILED) {
    m_bits = static_cast<uchar*>(start);
    return;
  }
#endif
  m_held.reset(new (std::nothrow) uchar[m_size]);
  if (!m_held) throw Error("Not enough memory for a picture of " + size + " pixels");
  m_bits = m_held.get();
}

PassingRows::~PassingRows() {
#if defined(Q_OS_LINUX)
  if (!m_held) munmap(m_bits, m_size);
#endif
}

void PassingRows::letGoAbove(int row) {
#if defined(Q_OS_LINUX)
  if (m_held) return;
  static const auto kPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t end =
      static_cast<std::size_t>(row) * static_cast<std::size_t>(m_stride) / kPage * kPage;
  if (end <= m_letGo) return;
  madvise(m_bits + m_letGo, end - m_letGo, MADV_DONTNEED);
  m_letGo = end;
#else
  (void)row;
#endif
}

}  // namespace kt::raster
