#include "raster/picture_halves.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <limits>
#include <stdexcept>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kt::raster {

namespace {

// How often the rows of a picture that arrives are looked for.
constexpr std::chrono::milliseconds kArrivalTick{1};

int halved(int side) { return (side + 1) / 2; }

// The four pixels' channels summed two at a time: the even bytes (blue and
// red) and the odd ones (green and alpha) each in 16-bit lanes, which hold
// four bytes' sum.
inline uint32_t meanOf(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  constexpr uint32_t kLanes = 0x00FF00FFu;
  constexpr uint32_t kHalfUp = 0x00020002u;
  const uint32_t even = (a & kLanes) + (b & kLanes) + (c & kLanes) + (d & kLanes) + kHalfUp;
  const uint32_t odd = ((a >> 8) & kLanes) + ((b >> 8) & kLanes) + ((c >> 8) & kLanes) +
                       ((d >> 8) & kLanes) + kHalfUp;
  return ((even >> 2) & kLanes) | (((odd >> 2) & kLanes) << 8);
}

// The four pixels' colours weighed by their alpha, and their alpha, rounded
// down as dzsave rounds them.
inline uint32_t weighedMeanOf(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  const uint32_t pixels[4] = {a, b, c, d};
  uint32_t weight = 0;
  uint32_t sums[3] = {0, 0, 0};
  for (const uint32_t p : pixels) {
    const uint32_t alpha = p >> 24;
    weight += alpha;
    sums[0] += ((p >> 16) & 0xFF) * alpha;
    sums[1] += ((p >> 8) & 0xFF) * alpha;
    sums[2] += (p & 0xFF) * alpha;
  }
  if (weight == 0) return 0;
  return (weight / 4) << 24 | (sums[0] / weight) << 16 | (sums[1] / weight) << 8 |
         (sums[2] / weight);
}

}  // namespace

void halveRows(const uint32_t* upper, const uint32_t* lower, int width, uint32_t* out, bool alpha) {
  if (alpha) {
    for (int x = 0; x < width; x += 2) {
      const int right = std::min(x + 1, width - 1);
      *out++ = weighedMeanOf(upper[x], upper[right], lower[x], lower[right]);
    }
    return;
  }
  const uint32_t* const end = upper + (width - width % 2);
#if defined(__SSE2__)
  // Eight pixels of each row at a time: their channels widened to 16 bits,
  // the rows and then the pairs of columns summed, rounded and narrowed
  // back into four pixels (the same sums as meanOf's, several times faster).
  const __m128i zero = _mm_setzero_si128();
  const __m128i halfUp = _mm_set1_epi16(2);
  const auto load = [](const uint32_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  };
  const auto halve = [&](__m128i up, __m128i low) {
    const __m128i first = _mm_add_epi16(_mm_unpacklo_epi8(up, zero), _mm_unpacklo_epi8(low, zero));
    const __m128i second = _mm_add_epi16(_mm_unpackhi_epi8(up, zero), _mm_unpackhi_epi8(low, zero));
    const __m128i sums =
        _mm_add_epi16(_mm_unpacklo_epi64(first, second), _mm_unpackhi_epi64(first, second));
    return _mm_srli_epi16(_mm_add_epi16(sums, halfUp), 2);
  };
  for (; end - upper >= 8; upper += 8, lower += 8, out += 4) {
    const __m128i left = halve(load(upper), load(lower));
    const __m128i right = halve(load(upper + 4), load(lower + 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(left, right));
  }
#endif
  for (; upper != end; upper += 2, lower += 2)
    *out++ = meanOf(upper[0], upper[1], lower[0], lower[1]);
  if (width % 2 != 0) *out = meanOf(upper[0], upper[0], lower[0], lower[0]);
}

std::int64_t PictureHalves::rowsWaitedFor(int times, int bottom, int pictureHeight) {
  constexpr int kChunk = StreamedRows::kChunkRows;
  const std::int64_t chunkEnd = (std::int64_t{bottom} + kChunk - 1) / kChunk * kChunk;
  return std::min<std::int64_t>(chunkEnd << times, pictureHeight);
}

PictureHalves::PictureHalves(const PictureRows& picture, PictureArrival* arrival, int count)
    : m_picture(picture), m_arrival(arrival) {
  m_halves.resize(static_cast<std::size_t>(std::max(count, 0)));
}

PictureHalves::~PictureHalves() { stop(); }

const PictureRows& PictureHalves::half(int times) const {
  if (times == 0) return m_picture;
  if (times < 0 || times > count() || !m_halves[static_cast<std::size_t>(times - 1)]) {
    throw std::out_of_range("a half of the picture that is not made");
  }
  return *m_halves[static_cast<std::size_t>(times - 1)];
}

void PictureHalves::start(const std::vector<std::vector<QRect>>& areas) {
  if (m_thread.joinable()) throw std::logic_error("the halving has started already");
  // The halving reads the picture once from the top, as one more piece.
  std::vector<QRect> pictureAreas = areas.empty() ? std::vector<QRect>{} : areas.front();
  if (count() > 0) pictureAreas.push_back(m_picture.rect());
  m_picture.expect(pictureAreas);

  int width = m_picture.width();
  int height = m_picture.height();
  m_row.assign(static_cast<std::size_t>(count()) + 1, {});
  m_upper.assign(static_cast<std::size_t>(count()) + 1, {});
  for (int k = 1; k <= count(); ++k) {
    width = halved(width);
    height = halved(height);
    const auto at = static_cast<std::size_t>(k);
    const std::vector<QRect> none;
    const std::vector<QRect>& mine = at < areas.size() ? areas[at] : none;
    int tallest = 1;
    for (const QRect& area : mine) tallest = std::max(tallest, area.height());
    // Two of its tallest pieces ahead of the rows held, and the chunk the
    // rows are held in: a piece that holds the lowest row held is then
    // always begun before the halving has to wait for it.
    const std::int64_t rowBytes = std::int64_t{width} * 4;
    const std::int64_t ahead = (std::int64_t{tallest} + StreamedRows::kChunkRows) * 2 * rowBytes;
    auto half = std::make_unique<StreamedRows>(width, height, m_picture.hasAlpha(), ahead);
    half->expect(mine);
    m_halves[at - 1] = std::move(half);
    m_row[at].resize(static_cast<std::size_t>(width));
    m_upper[at].resize(static_cast<std::size_t>(width));
  }
  if (count() > 0) m_thread = std::thread([this] { run(); });
}

void PictureHalves::releasePlanned() {
  for (const std::unique_ptr<StreamedRows>& half : m_halves) {
    if (half) half->releasePlanned();
  }
}

void PictureHalves::stop() {
  m_stopping.store(true, std::memory_order_release);
  for (const std::unique_ptr<StreamedRows>& half : m_halves) {
    if (half) half->stop();
  }
  if (m_thread.joinable()) {
    // A streamed picture's reading goes on once its pieces not begun are
    // let go, so the halving's wait for its next row ends.
    if (m_picture.streams() && m_arrival != nullptr) m_arrival->releasePlanned();
    m_thread.join();
  }
}

int PictureHalves::mostRowsHeld(int times) const {
  return m_halves.at(static_cast<std::size_t>(times - 1))->mostRowsHeld();
}

void PictureHalves::waitForRow(int y) {
  while (!m_stopping.load(std::memory_order_acquire) && m_arrival->rowsReady() <= y) {
    std::this_thread::sleep_for(kArrivalTick);
  }
}

void PictureHalves::run() {
  try {
    // A streamed picture is read through a reader of its own, which lets
    // go of the rows as they are halved.
    const std::unique_ptr<PictureRows> reader = m_picture.pieceRows(m_picture.rect());
    const PictureRows& rows = reader ? *reader : m_picture;
    const bool waits = reader == nullptr && m_arrival != nullptr;
    const int width = m_picture.width();
    const int height = m_picture.height();
    for (int y = 0; y < height; y += 2) {
      const int lower = std::min(y + 1, height - 1);
      if (waits) waitForRow(lower);
      if (m_stopping.load(std::memory_order_acquire)) return;
      halveRows(rows.row(y), rows.row(lower), width, m_row[1].data(), m_picture.hasAlpha());
      if (reader) reader->letGoAbove(y + 2);
      if (!putRow(1, y / 2)) return;
    }
    for (const std::unique_ptr<StreamedRows>& half : m_halves) half->finish(nullptr);
  } catch (...) {
    // A piece waiting for a half's rows fails with what the halving failed
    // with (a picture that could not be read to its end, say).
    for (const std::unique_ptr<StreamedRows>& half : m_halves) {
      half->finish(std::current_exception());
    }
  }
}

bool PictureHalves::putRow(int k, int row) {
  StreamedRows& half = *m_halves[static_cast<std::size_t>(k - 1)];
  std::vector<uint32_t>& made = m_row[static_cast<std::size_t>(k)];
  uint32_t* out = half.rowToFill(row);
  if (out == nullptr) return false;
  std::copy(made.begin(), made.end(), out);
  half.rowsFilled(row + 1);
  if (k == count()) return true;
  const bool last = row == half.height() - 1;
  std::vector<uint32_t>& upper = m_upper[static_cast<std::size_t>(k)];
  if (row % 2 == 0 && !last) {
    // Kept until the row below it comes.
    std::swap(made, upper);
    return true;
  }
  const uint32_t* above = row % 2 == 0 ? made.data() : upper.data();
  halveRows(above, made.data(), half.width(), m_row[static_cast<std::size_t>(k) + 1].data(),
            half.hasAlpha());
  return putRow(k + 1, row / 2);
}

}  // namespace kt::raster
