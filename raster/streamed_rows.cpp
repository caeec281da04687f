#include "raster/streamed_rows.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <new>
#include <stdexcept>

#include "platform/error.h"

namespace kt::raster {

struct StreamedRows::Shared {
  std::mutex mutex;
  std::condition_variable roomMade;  // for the reading
  std::condition_variable ended;     // for waitForAll
  std::atomic<int> filled{0};        // rows filled, from the top
  // Counts what readers wait for (rows filled, the end, a stop), so that
  // they wait without the lock.
  std::atomic<unsigned> events{0};
  std::atomic<bool> over{false};                    // finished or stopped
  std::vector<std::unique_ptr<uint32_t[]>> chunks;  // each chunk's rows while held
  std::vector<std::unique_ptr<uint32_t[]>> spare;   // chunks let go, to be used again
  int freedChunks = 0;                              // the chunks above this one are let go
  int chunksWhole = 0;  // the reading thread's: chunks readers were told are filled
  int heldChunks = 0;
  int mostHeldChunks = 0;
  // Per row: the pieces not begun that will read it, and the readers of
  // begun pieces that still may.
  std::vector<int> planned;
  std::vector<int> reading;
  bool planKnown = false;
  int letGo = 0;  // no piece reads a row above this one any more
  int readers = 0;
  std::vector<int> waitedRows;  // one entry for each reader waiting: its row
  bool readerWaits = false;     // the reading waits for room
  int readersAtOnce = 0;        // the workers that read pieces; 0: not known
  bool finished = false;
  bool stopped = false;
  std::exception_ptr failure;
};

namespace {

// Adds `step` to every count of rows [from, to).
void addTo(std::vector<int>& counts, int from, int to, int step) {
  for (int y = from; y < to; ++y) counts[static_cast<std::size_t>(y)] += step;
}

}  // namespace

// One piece's reader: reads the rows of its area from its cursor down and
// holds them until it lets them go or is destroyed.
class StreamedRows::PieceReader final : public PictureRows {
 public:
  PieceReader(const StreamedRows& rows, const QRect& area)
      : m_rows(rows), m_cursor(area.top()), m_bottom(area.top() + area.height()) {
    m_rows.begin(m_cursor, m_bottom);
  }
  ~PieceReader() override { m_rows.end(m_cursor, m_bottom); }
  PieceReader(const PieceReader&) = delete;
  PieceReader& operator=(const PieceReader&) = delete;

  int width() const override { return m_rows.width(); }
  int height() const override { return m_rows.height(); }
  bool hasAlpha() const override { return m_rows.hasAlpha(); }
  const uint32_t* row(int y) const override {
    if (y < m_cursor || y >= m_bottom) throw std::out_of_range("a row the piece does not hold");
    return m_rows.rowOf(y);
  }
  void letGoAbove(int y) const override {
    const int to = std::min(y, m_bottom);
    // Rows go a chunk at a time, so they are let go of a chunk at a time.
    if (to - m_cursor < kChunkRows && to < m_bottom) return;
    if (to <= m_cursor) return;
    m_rows.release(m_cursor, to);
    m_cursor = to;
  }

 private:
  const StreamedRows& m_rows;
  mutable int m_cursor;
  int m_bottom;
};

StreamedRows::StreamedRows(int width, int height, bool alpha, std::int64_t aheadBytes)
    : m_width(std::max(width, 0)),
      m_height(std::max(height, 0)),
      m_alpha(alpha),
      m_ahead(static_cast<int>(std::clamp<std::int64_t>(
          aheadBytes / (std::int64_t{std::max(width, 1)} * 4) / kChunkRows * kChunkRows,
          std::int64_t{kAheadChunks} * kChunkRows,
          std::max<std::int64_t>(m_height, std::int64_t{kAheadChunks} * kChunkRows)))),
      m_shared(std::make_unique<Shared>()) {
  m_shared->chunks.resize(static_cast<std::size_t>(m_height / kChunkRows) + 1);
}

StreamedRows::~StreamedRows() = default;

int StreamedRows::mostRowsHeld() const {
  const std::lock_guard lock(m_shared->mutex);
  return m_shared->mostHeldChunks * kChunkRows;
}

const uint32_t* StreamedRows::row(int) const {
  throw std::logic_error("the rows of a streamed picture are read through pieceRows()");
}

void StreamedRows::expect(const std::vector<QRect>& areas) const {
  Shared& s = *m_shared;
  const std::lock_guard lock(s.mutex);
  if (s.planKnown) return;
  // Each area's rows counted once, from the running sum of its edges.
  std::vector<int> edges(static_cast<std::size_t>(m_height) + 1, 0);
  for (const QRect& area : areas) {
    const int top = std::clamp(area.top(), 0, m_height);
    const int bottom = std::clamp(area.top() + std::max(area.height(), 0), top, m_height);
    ++edges[static_cast<std::size_t>(top)];
    --edges[static_cast<std::size_t>(bottom)];
  }
  s.planned.assign(static_cast<std::size_t>(m_height), 0);
  s.reading.assign(static_cast<std::size_t>(m_height), 0);
  int count = 0;
  for (int y = 0; y < m_height; ++y) {
    count += edges[static_cast<std::size_t>(y)];
    s.planned[static_cast<std::size_t>(y)] = count;
  }
  s.planKnown = true;
  advance();
  // The reading may run further ahead now.
  if (s.readerWaits) s.roomMade.notify_one();
}

std::unique_ptr<PictureRows> StreamedRows::pieceRows(const QRect& area) const {
  return std::make_unique<PieceReader>(*this, area);
}

void StreamedRows::begin(int from, int to) const {
  Shared& s = *m_shared;
  const std::lock_guard lock(s.mutex);
  if (!s.planKnown || from < s.letGo || from < 0 || to > m_height || from > to) {
    throw std::logic_error("a piece of a streamed picture that was not expected");
  }
  for (int y = from; y < to; ++y) {
    int& planned = s.planned[static_cast<std::size_t>(y)];
    if (planned > 0) --planned;
  }
  addTo(s.reading, from, to, 1);
  ++s.readers;
}

void StreamedRows::end(int from, int to) const {
  Shared& s = *m_shared;
  const std::lock_guard lock(s.mutex);
  addTo(s.reading, from, to, -1);
  --s.readers;
  advance();
  // One reader fewer may leave only readers that wait.
  if (s.readerWaits) s.roomMade.notify_one();
}

void StreamedRows::release(int from, int to) const {
  Shared& s = *m_shared;
  const std::lock_guard lock(s.mutex);
  addTo(s.reading, from, to, -1);
  advance();
}

void StreamedRows::advance() const {
  Shared& s = *m_shared;
  if (!s.planKnown) return;
  const int before = s.letGo;
  while (s.letGo < m_height && s.planned[static_cast<std::size_t>(s.letGo)] == 0 &&
         s.reading[static_cast<std::size_t>(s.letGo)] == 0) {
    ++s.letGo;
  }
  if (s.letGo == before) return;
  freeChunksBelow(std::min(s.letGo, s.filled.load(std::memory_order_acquire)));
  if (s.readerWaits) s.roomMade.notify_one();
}

void StreamedRows::freeChunksBelow(int row) const {
  Shared& s = *m_shared;
  for (; (s.freedChunks + 1) * kChunkRows <= row; ++s.freedChunks) {
    std::unique_ptr<uint32_t[]>& chunk = s.chunks[static_cast<std::size_t>(s.freedChunks)];
    if (!chunk) continue;
    s.spare.push_back(std::move(chunk));
    --s.heldChunks;
  }
}

bool StreamedRows::hasRoom(int y, bool patient) const {
  const Shared& s = *m_shared;
  // Until the pieces are known (the layout may still be made, or refused)
  // the reading runs only a few chunks ahead.
  const int ahead = s.planKnown ? m_ahead : std::min(m_ahead, kAheadChunks * kChunkRows);
  if (y < s.letGo + ahead) return true;
  // Past the rows allowed only when every reader waits for a row to come.
  if (s.readers == 0) return false;
  const int filled = s.filled.load(std::memory_order_relaxed);
  const auto waiting = std::count_if(s.waitedRows.begin(), s.waitedRows.end(),
                                     [filled](int waited) { return waited >= filled; });
  if (waiting != s.readers) return false;
  // A worker still free is about to begin a piece that holds rows already
  // read: a patient reading waits for it rather than run on past them.
  if (!patient || s.readers >= s.readersAtOnce) return true;
  const auto from = s.planned.begin() + s.letGo;
  const auto to = s.planned.begin() + std::min(filled, m_height);
  return std::none_of(from, to, [](int pieces) { return pieces > 0; });
}

uint32_t* StreamedRows::rowToFill(int y) {
  Shared& s = *m_shared;
  if (y < 0 || y >= m_height) throw std::out_of_range("a row outside the picture");
  const auto chunk = static_cast<std::size_t>(y / kChunkRows);
  const std::size_t offset = static_cast<std::size_t>(y % kChunkRows) * m_width;
  if (y % kChunkRows != 0 || s.chunks[chunk]) {
    // The chunk was taken with its first row, by this thread (which may ask
    // for a row again when the reader filled fewer than it asked for).
    return s.chunks[chunk] ? s.chunks[chunk].get() + offset : nullptr;
  }
  std::unique_lock lock(s.mutex);
  s.readerWaits = true;
  // Patient for a moment, then not, so that a piece that no worker begins
  // (all of them busy elsewhere) cannot stall the run.
  if (!s.roomMade.wait_for(lock, kPatience, [&] { return s.stopped || hasRoom(y, true); })) {
    s.roomMade.wait(lock, [&] { return s.stopped || hasRoom(y, false); });
  }
  s.readerWaits = false;
  if (s.stopped) return nullptr;
  if (s.spare.empty()) {
    s.chunks[chunk].reset(new uint32_t[static_cast<std::size_t>(kChunkRows) * m_width]);
  } else {
    s.chunks[chunk] = std::move(s.spare.back());
    s.spare.pop_back();
  }
  ++s.heldChunks;
  s.mostHeldChunks = std::max(s.mostHeldChunks, s.heldChunks);
  return s.chunks[chunk].get();
}

void StreamedRows::rowsFilled(int rows) {
  Shared& s = *m_shared;
  rows = std::clamp(rows, 0, m_height);
  s.filled.store(rows, std::memory_order_release);
  // Readers wait for whole chunks: they hear of each once it is filled
  // (and of the last row), which also lets go of rows no piece needs.
  const int whole = rows == m_height ? s.chunksWhole + 1 : rows / kChunkRows;
  if (whole <= s.chunksWhole) return;
  s.chunksWhole = whole;
  {
    const std::lock_guard lock(s.mutex);
    if (s.planKnown) freeChunksBelow(std::min(s.letGo, rows));
  }
  wakeReaders();
}

void StreamedRows::wakeReaders() const {
  Shared& s = *m_shared;
  s.events.fetch_add(1, std::memory_order_release);
  s.events.notify_all();
}

void StreamedRows::finish(std::exception_ptr failure) {
  Shared& s = *m_shared;
  {
    const std::lock_guard lock(s.mutex);
    s.finished = true;
    s.failure = std::move(failure);
    s.over.store(true, std::memory_order_release);
  }
  s.ended.notify_all();
  wakeReaders();
}

void StreamedRows::stop() {
  Shared& s = *m_shared;
  {
    const std::lock_guard lock(s.mutex);
    s.stopped = true;
    s.over.store(true, std::memory_order_release);
  }
  s.roomMade.notify_all();
  s.ended.notify_all();
  wakeReaders();
}

const uint32_t* StreamedRows::chunkRow(int y) const {
  // The row is held by the reader asking, so its chunk stays.
  const uint32_t* chunk = m_shared->chunks[static_cast<std::size_t>(y / kChunkRows)].get();
  if (chunk == nullptr) throw std::logic_error("a row of a streamed picture that was let go");
  return chunk + static_cast<std::size_t>(y % kChunkRows) * m_width;
}

const uint32_t* StreamedRows::rowOf(int y) const {
  Shared& s = *m_shared;
  if (y < s.filled.load(std::memory_order_acquire)) return chunkRow(y);
  // Waits for the row's whole chunk, which the reading makes known.
  const int last = std::min((y / kChunkRows + 1) * kChunkRows, m_height) - 1;
  {
    const std::lock_guard lock(s.mutex);
    s.waitedRows.push_back(last);
    // This reader waiting may leave only readers that wait.
    if (s.readerWaits) s.roomMade.notify_one();
  }
  for (;;) {
    const unsigned seen = s.events.load(std::memory_order_acquire);
    if (last < s.filled.load(std::memory_order_acquire) || s.over.load(std::memory_order_acquire)) {
      break;
    }
    s.events.wait(seen, std::memory_order_acquire);
  }
  const std::lock_guard lock(s.mutex);
  s.waitedRows.erase(std::find(s.waitedRows.begin(), s.waitedRows.end(), last));
  if (y < s.filled.load(std::memory_order_acquire)) return chunkRow(y);
  if (s.failure) std::rethrow_exception(s.failure);
  throw kt::Error("The picture's reading stopped before its last row.");
}

int StreamedRows::rowsReady() {
  Shared& s = *m_shared;
  const std::lock_guard lock(s.mutex);
  if (s.finished && s.failure) std::rethrow_exception(s.failure);
  if (s.finished) return m_height;
  return std::min(s.filled.load(std::memory_order_relaxed), std::max(m_height - 1, 0));
}

void StreamedRows::readersAtOnce(std::size_t count) {
  Shared& s = *m_shared;
  const std::lock_guard lock(s.mutex);
  s.readersAtOnce = static_cast<int>(std::min<std::size_t>(count, INT_MAX));
}

void StreamedRows::releasePlanned() {
  Shared& s = *m_shared;
  const std::lock_guard lock(s.mutex);
  s.planned.assign(static_cast<std::size_t>(m_height), 0);
  if (!s.planKnown) s.reading.assign(static_cast<std::size_t>(m_height), 0);
  s.planKnown = true;
  advance();
  // The reading may run further ahead now.
  if (s.readerWaits) s.roomMade.notify_one();
}

void StreamedRows::waitForAll() {
  releasePlanned();
  Shared& s = *m_shared;
  std::unique_lock lock(s.mutex);
  s.ended.wait(lock, [&] { return s.finished || s.stopped; });
  if (s.failure) std::rethrow_exception(s.failure);
  if (!s.finished) throw kt::Error("The picture's reading stopped before its last row.");
}

}  // namespace kt::raster
