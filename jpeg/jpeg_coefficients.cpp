// Reading a JPEG picture's coefficients for lossless pieces. libjpeg's
// transcoding call reads the whole file into virtual block arrays; three of
// its memory manager's methods are replaced for this one reading so that
// the arrays are ours: each row of iMCUs (the picture's rows of sampling
// units) gets a slot of memory when the decoder first writes it, and a slot
// whose pieces are all cut goes back for a later row. Its progress monitor
// says after every row how far the reading is.
#include "jpeg/jpeg_coefficients.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>

#if defined(Q_OS_UNIX)
#include <sys/mman.h>
#endif

#include <QDir>

#include "platform/error.h"

namespace kt::jpeg {

namespace {

// The blocks of one row of iMCUs, every component's, in a region.
struct Slot {
  JBLOCKROW rows[MAX_COMPONENTS][MAX_SAMP_FACTOR]{};
  JBLOCKROW memory = nullptr;
  bool used = false;  // written before: cleared when it is taken again
};

// Zero-filled memory for a number of slots, taken straight from the system
// (in large pages where it has them), so that fresh slots need no clearing.
class Region {
 public:
  explicit Region(std::size_t bytes) : m_bytes(bytes) {
#if defined(Q_OS_UNIX)
    void* map = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map != MAP_FAILED) {
      m_memory = map;
      m_mapped = true;
#if defined(MADV_HUGEPAGE)
      ::madvise(map, bytes, MADV_HUGEPAGE);
#endif
      return;
    }
#endif
    m_memory = std::calloc(bytes, 1);
  }
  ~Region() {
#if defined(Q_OS_UNIX)
    if (m_mapped) {
      ::munmap(m_memory, m_bytes);
      return;
    }
#endif
    std::free(m_memory);
  }
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;

  JBLOCKROW blocks() const { return static_cast<JBLOCKROW>(m_memory); }

  // Maps the back half of the memory in, without touching what it holds:
  // safe while another thread writes to it.
  void prefaultBackHalf() const {
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    if (!m_mapped) return;
    const std::size_t page = 4096;
    const std::size_t from = m_bytes / 2 / page * page;
    ::madvise(static_cast<char*>(m_memory) + from, m_bytes - from, MADV_POPULATE_WRITE);
#endif
  }

 private:
  std::size_t m_bytes;
  void* m_memory = nullptr;
  bool m_mapped = false;
};

// The rows of iMCUs an area covers.
struct RowSpan {
  int first;
  int last;
};

using AreaKey = std::tuple<int, int, int, int>;

AreaKey keyOf(const QRect& area) { return {area.left(), area.top(), area.width(), area.height()}; }

// Rows ahead of the pieces being cut that the reading may fill, beyond
// those the order of the pieces needs held at once.
constexpr int kReadAhead = 8;

class Reading;

}  // namespace

struct Coefficients::State {
  Input input;  // kept while the reading runs
  Feed headerFeed;
  Feed sourceFeed;
  jpeg_decompress_struct header{};
  ErrorManager headerError{};
  bool headerCreated = false;
  jpeg_decompress_struct source{};
  ErrorManager sourceError{};
  bool sourceCreated = false;
  jpeg_progress_mgr progress{};
  decltype(jpeg_memory_mgr::request_virt_barray) requestArray = nullptr;
  decltype(jpeg_memory_mgr::access_virt_barray) accessArray = nullptr;
  std::array<char, MAX_COMPONENTS> arrays{};  // our arrays' handles: their addresses
  int arraysRequested = 0;

  // From the header: the geometry of a slot.
  int components = 0;
  std::array<int, MAX_COMPONENTS> rowsPerSlot{};  // each component's sampling factor
  std::array<std::size_t, MAX_COMPONENTS> blocksAcross{};
  std::size_t slotBlocks = 0;
  int rowHeight = 8;  // pixels in a row of iMCUs
  int height = 0;
  int slotRows = 0;  // rows of iMCUs in the picture
  bool oneScan = false;

  mutable std::mutex mutex;
  // Rows read or the reading's end, for cuts waiting (rowWaiters of them);
  // a slot let go or every row to be held, for the reading (readerWaits).
  mutable std::condition_variable rowsArrived;
  mutable std::condition_variable slotFreed;
  int rowWaiters = 0;
  bool readerWaits = false;
  std::vector<Slot*> slotOf;   // each row's slot while held
  std::vector<Slot> allSlots;  // never reallocated: slotRows reserved
  std::vector<std::unique_ptr<Region>> regions;
  std::size_t fresh = 0;  // slots made whose memory is still zero, from the end of allSlots
  std::vector<Slot*> freeSlots;
  std::vector<int> pending;  // per row: pieces still to cut from it, and cuts under way
  std::map<AreaKey, int> planned;
  int capacity = 0;      // the most slots while bounded
  bool bounded = false;  // rows are let go once their pieces are cut
  int rowsRead = 0;      // rows of iMCUs there, from the top
  bool finished = false;
  std::string failure;  // why the reading failed; empty while it did not
  bool stop = false;
  bool started = false;
  std::unique_ptr<Reading> arrival;
  std::thread reader;

  ~State() {
    if (sourceCreated) jpeg_destroy_decompress(&source);
    if (headerCreated) jpeg_destroy_decompress(&header);
  }

  RowSpan spanOf(const QRect& area) const {
    return {area.top() / rowHeight, area.bottom() / rowHeight};
  }

  // Lets the row's slot go when no piece needs it any more (under the lock);
  // true when it did. With `cleared`, the slot goes there instead of back
  // to the reading: the caller clears it outside the lock and hands it back.
  bool letGo(int row, std::vector<Slot*>* cleared = nullptr) {
    if (!bounded || pending[static_cast<std::size_t>(row)] > 0) return false;
    Slot*& slot = slotOf[static_cast<std::size_t>(row)];
    if (slot == nullptr) return false;
    if (cleared != nullptr) {
      cleared->push_back(slot);
    } else {
      freeSlots.push_back(slot);
    }
    slot = nullptr;
    return true;
  }

  void startReading(bool keepAll) {
    if (started) return;
    started = true;
    if (keepAll || !oneScan) bounded = false;
    reader = std::thread([this] { read(); });
  }

  enum class Take { Ready, Stopped, NoMemory };
  Take takeSlot(int row, Slot*& out);
  bool makeSlots();
  void rowsDone(int rows);
  bool readHeader();
  void read();
};

namespace {

Coefficients::State& stateOf(j_common_ptr cinfo) {
  return *static_cast<Coefficients::State*>(cinfo->client_data);
}

jvirt_barray_ptr requestBlocks(j_common_ptr cinfo, int pool, boolean preZero, JDIMENSION width,
                               JDIMENSION height, JDIMENSION access) {
  Coefficients::State& s = stateOf(cinfo);
  if (s.arraysRequested == s.components) {
    return s.requestArray(cinfo, pool, preZero, width, height, access);
  }
  const int ci = s.arraysRequested++;
  if (width > s.blocksAcross[static_cast<std::size_t>(ci)]) ERREXIT(cinfo, JERR_BAD_VIRTUAL_ACCESS);
  return reinterpret_cast<jvirt_barray_ptr>(&s.arrays[static_cast<std::size_t>(ci)]);
}

JBLOCKARRAY accessBlocks(j_common_ptr cinfo, jvirt_barray_ptr array, JDIMENSION start,
                         JDIMENSION count, boolean writable) {
  Coefficients::State& s = stateOf(cinfo);
  int ci = -1;
  for (int i = 0; i < s.arraysRequested; ++i) {
    if (reinterpret_cast<jvirt_barray_ptr>(&s.arrays[static_cast<std::size_t>(i)]) == array) ci = i;
  }
  if (ci < 0) return s.accessArray(cinfo, array, start, count, writable);
  const auto perSlot = static_cast<JDIMENSION>(s.rowsPerSlot[static_cast<std::size_t>(ci)]);
  const auto row = static_cast<int>(start / perSlot);
  if (start % perSlot != 0 || count > perSlot || row >= s.slotRows) {
    ERREXIT(cinfo, JERR_BAD_VIRTUAL_ACCESS);
  }
  Slot* slot = nullptr;
  switch (s.takeSlot(row, slot)) {
    case Coefficients::State::Take::Ready:
      break;
    case Coefficients::State::Take::Stopped:
      s.sourceError.stop();
    case Coefficients::State::Take::NoMemory:
      ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 10);
  }
  return slot->rows[ci];
}

// Called before each row of iMCUs is read: the rows before it are there.
void readingProgress(j_common_ptr cinfo) {
  Coefficients::State& s = stateOf(cinfo);
  bool stop = false;
  {
    std::lock_guard lock(s.mutex);
    stop = s.stop;
  }
  if (stop) s.sourceError.stop();
  if (s.oneScan)
    s.rowsDone(static_cast<int>(std::min<long>(cinfo->progress->pass_counter, s.slotRows)));
}

class Reading : public kt::raster::PictureArrival {
 public:
  explicit Reading(Coefficients::State& state) : m_state(state) {}
  int rowCount() const override { return m_state.height; }
  int rowsReady() override {
    std::lock_guard lock(m_state.mutex);
    if (!m_state.failure.empty()) throw kt::Error(m_state.failure);
    return std::min(m_state.rowsRead * m_state.rowHeight, m_state.height);
  }
  void waitForAll() override {
    std::unique_lock lock(m_state.mutex);
    // Whoever waits for every row cuts nothing meanwhile: hold them all.
    m_state.bounded = false;
    m_state.startReading(true);
    m_state.slotFreed.notify_all();
    ++m_state.rowWaiters;
    m_state.rowsArrived.wait(lock, [&] { return m_state.finished; });
    --m_state.rowWaiters;
    if (!m_state.failure.empty()) throw kt::Error(m_state.failure);
  }
  // Reading coefficients is light beside cutting pieces, and it waits for
  // pieces to be cut before it reads on: the workers keep every core.
  bool takesACore() const override { return false; }

 private:
  Coefficients::State& m_state;
};

// Whether the reading's header describes the same geometry as the first
// one: the slots are laid out for that one.
bool sameGeometry(const jpeg_decompress_struct& a, const jpeg_decompress_struct& b) {
  if (a.image_width != b.image_width || a.image_height != b.image_height ||
      a.num_components != b.num_components) {
    return false;
  }
  for (int ci = 0; ci < a.num_components; ++ci) {
    if (a.comp_info[ci].h_samp_factor != b.comp_info[ci].h_samp_factor ||
        a.comp_info[ci].v_samp_factor != b.comp_info[ci].v_samp_factor) {
      return false;
    }
  }
  return true;
}

}  // namespace

// The slot for a row the decoder is about to write, zero-filled: the row's
// own when it has one, else a free one or a new one. While bounded and at
// capacity, waits for pieces to be cut.
Coefficients::State::Take Coefficients::State::takeSlot(int row, Slot*& out) {
  std::unique_lock lock(mutex);
  Slot*& own = slotOf[static_cast<std::size_t>(row)];
  if (own != nullptr) {
    out = own;
    return Take::Ready;
  }
  readerWaits = true;
  slotFreed.wait(lock, [&] {
    return stop || !freeSlots.empty() || fresh > 0 || !bounded ||
           static_cast<int>(allSlots.size()) < capacity;
  });
  readerWaits = false;
  if (stop) return Take::Stopped;
  if (freeSlots.empty() && fresh == 0 && !makeSlots()) return Take::NoMemory;
  Slot* slot = nullptr;
  if (!freeSlots.empty()) {
    slot = freeSlots.back();
    freeSlots.pop_back();
  } else {
    slot = &allSlots[allSlots.size() - fresh--];
  }
  // The decoder writes only a block's nonzero coefficients.
  if (slot->used) std::memset(slot->memory, 0, slotBlocks * sizeof(JBLOCK));
  slot->used = true;
  own = slot;
  out = slot;
  return Take::Ready;
}

// A region of new slots: up to the capacity while bounded, else for every
// row still without one. False when the memory is not there.
bool Coefficients::State::makeSlots() {
  const int made = static_cast<int>(allSlots.size());
  const int count = (bounded ? capacity : slotRows) - made;
  if (count <= 0) return false;
  // No exception may leave the decoder's call: memory that is not there
  // is the library's own error.
  if (regions.size() == regions.capacity()) return false;
  std::unique_ptr<Region> region(
      new (std::nothrow) Region(static_cast<std::size_t>(count) * slotBlocks * sizeof(JBLOCK)));
  if (region == nullptr || region->blocks() == nullptr) return false;
  JBLOCKROW next = region->blocks();
  for (int i = 0; i < count; ++i) {
    Slot& slot = allSlots.emplace_back();
    slot.memory = next;
    for (int ci = 0; ci < components; ++ci) {
      for (int r = 0; r < rowsPerSlot[static_cast<std::size_t>(ci)]; ++r) {
        slot.rows[ci][r] = next;
        next += blocksAcross[static_cast<std::size_t>(ci)];
      }
    }
  }
  regions.push_back(std::move(region));
  fresh = static_cast<std::size_t>(count);
  return true;
}

void Coefficients::State::rowsDone(int rows) {
  bool wake = false;
  {
    std::lock_guard lock(mutex);
    for (int r = rowsRead; r < rows; ++r) letGo(r);
    rowsRead = std::max(rowsRead, rows);
    wake = rowWaiters > 0;
  }
  if (wake) rowsArrived.notify_all();
}

bool Coefficients::State::readHeader() {
  if (setjmp(headerError.jump())) return false;
  header.err = headerError.install();
  jpeg_create_decompress(&header);
  headerCreated = true;
  if (!headerFeed.attach(&header, input, Feed::kHeaderChunk)) return false;
  jpeg_save_markers(&header, JPEG_APP0 + 2, 0xFFFF);
  jpeg_read_header(&header, TRUE);
  return true;
}

void Coefficients::State::read() {
  std::string why;
  // Nothing with a destructor lives in this frame's reach of the jump.
  if (setjmp(sourceError.jump())) {
    why = std::string("The picture's JPEG data cannot be read: ") + sourceError.message();
  } else {
    source.err = sourceError.install();
    jpeg_create_decompress(&source);
    sourceCreated = true;
    source.client_data = this;
    requestArray = source.mem->request_virt_barray;
    accessArray = source.mem->access_virt_barray;
    source.mem->request_virt_barray = requestBlocks;
    source.mem->access_virt_barray = accessBlocks;
    progress.progress_monitor = readingProgress;
    source.progress = &progress;
    if (!sourceFeed.attach(&source, input, Feed::kDataChunk)) {
      why = QStringLiteral("Cannot read %1: %2")
                .arg(QDir::toNativeSeparators(input.path), sourceFeed.error())
                .toStdString();
    } else {
      jpeg_read_header(&source, TRUE);
      if (!sameGeometry(source, header)) {
        why = "The picture's file changed while it was read.";
      } else {
        jpeg_read_coefficients(&source);
      }
    }
  }
  if (why.empty()) rowsDone(slotRows);
  {
    std::lock_guard lock(mutex);
    finished = true;
    failure = std::move(why);
    input = Input();
  }
  rowsArrived.notify_all();
}

Coefficients::Coefficients(Input input) : m_state(std::make_unique<State>()) {
  State& s = *m_state;
  s.input = std::move(input);
  if (!s.readHeader()) {
    if (!s.headerFeed.error().isEmpty()) {
      throw kt::Error(QStringLiteral("Cannot read %1: %2")
                          .arg(QDir::toNativeSeparators(s.input.path), s.headerFeed.error())
                          .toStdString());
    }
    throw kt::Error(std::string("The picture's JPEG data cannot be read: ") +
                    s.headerError.message());
  }
  s.oneScan = !jpeg_has_multiple_scans(&s.header);
  s.components = s.header.num_components;
  s.rowHeight = 8 * s.header.max_v_samp_factor;
  s.height = static_cast<int>(s.header.image_height);
  s.slotRows = (s.height + s.rowHeight - 1) / s.rowHeight;
  for (int ci = 0; ci < s.components; ++ci) {
    const jpeg_component_info& c = s.header.comp_info[ci];
    const auto hSamples = static_cast<std::size_t>(c.h_samp_factor);
    const std::size_t across =
        (std::size_t{c.width_in_blocks} + hSamples - 1) / hSamples * hSamples;
    s.rowsPerSlot[static_cast<std::size_t>(ci)] = c.v_samp_factor;
    s.blocksAcross[static_cast<std::size_t>(ci)] = across;
    s.slotBlocks += across * static_cast<std::size_t>(c.v_samp_factor);
  }
  s.slotOf.assign(static_cast<std::size_t>(s.slotRows), nullptr);
  s.allSlots.reserve(static_cast<std::size_t>(s.slotRows));
  s.regions.reserve(2);  // the bounded slots, then the rest when every row is held
  s.pending.assign(static_cast<std::size_t>(s.slotRows), 0);
  s.capacity = s.slotRows;
  s.arrival = std::make_unique<Reading>(s);
}

Coefficients::~Coefficients() {
  State& s = *m_state;
  {
    std::lock_guard lock(s.mutex);
    s.stop = true;
  }
  s.slotFreed.notify_all();
  if (s.reader.joinable()) s.reader.join();
}

QSize Coefficients::size() const {
  return {static_cast<int>(m_state->header.image_width),
          static_cast<int>(m_state->header.image_height)};
}

QSize Coefficients::sampling() const {
  return {m_state->header.max_h_samp_factor, m_state->header.max_v_samp_factor};
}

j_decompress_ptr Coefficients::parameters() const {
  // A picture of one scan has every table before its only scan, as the
  // header read them; one of several scans may bring tables later, so its
  // parameters are those of the finished reading.
  return m_state->oneScan ? &m_state->header : &m_state->source;
}

jpeg_saved_marker_ptr Coefficients::markers() const { return m_state->header.marker_list; }

void Coefficients::expect(const std::vector<QRect>& areas) const {
  State& s = *m_state;
  std::unique_lock lock(s.mutex);
  if (s.started) return;
  // The most rows held at once: a piece's last row down to the first row
  // of any piece after it.
  int need = 1;
  int firstAfter = s.slotRows;
  for (auto area = areas.rbegin(); area != areas.rend(); ++area) {
    const RowSpan span = s.spanOf(*area);
    firstAfter = std::min(firstAfter, span.first);
    need = std::max(need, span.last - firstAfter + 1);
  }
  for (const QRect& area : areas) {
    const RowSpan span = s.spanOf(area);
    if (span.first < 0 || span.last >= s.slotRows) continue;
    ++s.planned[keyOf(area)];
    for (int r = span.first; r <= span.last; ++r) ++s.pending[static_cast<std::size_t>(r)];
  }
  s.capacity = need + std::max(need, kReadAhead);
  s.bounded = s.capacity < s.slotRows;
  // The slots are made here, so that this thread can bring in the back half
  // of their fresh memory while the reading fills the front half.
  Region* region = s.bounded && s.oneScan && s.makeSlots() ? s.regions.back().get() : nullptr;
  s.startReading(false);
  lock.unlock();
  if (region != nullptr) region->prefaultBackHalf();
}

void Coefficients::beginCut(const QRect& area) const {
  State& s = *m_state;
  const RowSpan span = s.spanOf(area);
  std::unique_lock lock(s.mutex);
  s.startReading(true);
  ++s.rowWaiters;
  s.rowsArrived.wait(lock, [&] { return s.finished || s.rowsRead > span.last; });
  --s.rowWaiters;
  if (!s.failure.empty()) throw kt::Error(s.failure);
  for (int r = span.first; r <= span.last; ++r) {
    if (s.slotOf[static_cast<std::size_t>(r)] == nullptr) {
      throw std::logic_error("a lossless piece's rows were let go before it was cut");
    }
  }
  for (int r = span.first; r <= span.last; ++r) ++s.pending[static_cast<std::size_t>(r)];
}

void Coefficients::endCut(const QRect& area) const {
  State& s = *m_state;
  const RowSpan span = s.spanOf(area);
  // Slots let go here are cleared here, on a cutting thread, not by the
  // reading when it takes them again: the reading is the one that waits.
  std::vector<Slot*> cleared;
  {
    std::lock_guard lock(s.mutex);
    // The cut's own hold, and the piece's place in the plan when it had one.
    int holds = 1;
    const auto plannedArea = s.planned.find(keyOf(area));
    if (plannedArea != s.planned.end() && plannedArea->second > 0) {
      --plannedArea->second;
      holds = 2;
    }
    for (int r = span.first; r <= span.last; ++r) {
      s.pending[static_cast<std::size_t>(r)] -= holds;
      s.letGo(r, &cleared);
    }
  }
  if (cleared.empty()) return;
  for (Slot* slot : cleared) {
    if (slot->used) std::memset(slot->memory, 0, s.slotBlocks * sizeof(JBLOCK));
    slot->used = false;
  }
  bool wake = false;
  {
    std::lock_guard lock(s.mutex);
    s.freeSlots.insert(s.freeSlots.end(), cleared.begin(), cleared.end());
    wake = s.readerWaits;
  }
  if (wake) s.slotFreed.notify_all();
}

JBLOCKROW Coefficients::row(int ci, int blockRow) const {
  const int perSlot = m_state->rowsPerSlot[static_cast<std::size_t>(ci)];
  return m_state->slotOf[static_cast<std::size_t>(blockRow / perSlot)]
      ->rows[ci][blockRow % perSlot];
}

kt::raster::PictureArrival* Coefficients::arrival() const { return m_state->arrival.get(); }

}  // namespace kt::jpeg
