// Reading a JPEG picture's coefficients for lossless pieces. libjpeg's
// transcoding call reads the whole file into virtual block arrays; three of
// its memory manager's methods are replaced for this one reading so that
// the arrays are ours (one zero-filled mapping per component, in large
// pages where the system has them), and its progress monitor says after
// every row of blocks how far the reading is.
#include "split/jpeg_coefficients.h"

#include <QtGlobal>
#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#if defined(Q_OS_UNIX)
#include <sys/mman.h>
#endif

#include "platform/error.h"

namespace kt::split::jpeg {

namespace {

// One component's blocks, in place of a library virtual array.
struct BlockStore {
  JDIMENSION width = 0;  // blocks in a row, whole sampling units
  JDIMENSION height = 0;
  void* memory = nullptr;
  std::size_t bytes = 0;
  bool mapped = false;
  std::vector<JBLOCKROW> rows;

  BlockStore() = default;
  BlockStore(const BlockStore&) = delete;
  BlockStore& operator=(const BlockStore&) = delete;
  ~BlockStore() { release(); }

  // Zero-filled memory for every block; false when there is none.
  bool allocate() {
    const auto count = static_cast<std::uint64_t>(width) * height;
    if (count == 0 || count > std::numeric_limits<std::size_t>::max() / sizeof(JBLOCK)) {
      return false;
    }
    bytes = static_cast<std::size_t>(count) * sizeof(JBLOCK);
#if defined(Q_OS_UNIX)
    void* map = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map != MAP_FAILED) {
      memory = map;
      mapped = true;
#if defined(MADV_HUGEPAGE)
      // Fewer page faults while the blocks are first written.
      ::madvise(map, bytes, MADV_HUGEPAGE);
#endif
    }
#endif
    if (memory == nullptr) memory = std::calloc(count, sizeof(JBLOCK));
    if (memory == nullptr) return false;
    rows.resize(height);
    auto* first = static_cast<JBLOCKROW>(memory);
    for (JDIMENSION r = 0; r < height; ++r) rows[r] = first + std::size_t{r} * width;
    return true;
  }

  void release() {
#if defined(Q_OS_UNIX)
    if (mapped) ::munmap(memory, bytes);
#endif
    if (!mapped) std::free(memory);
    memory = nullptr;
    mapped = false;
  }
};

class Reading;

}  // namespace

struct Coefficients::State {
  QByteArray file;  // kept while the reading runs
  jpeg_decompress_struct header{};
  ErrorJump headerError{};
  bool headerCreated = false;
  jpeg_decompress_struct source{};
  ErrorJump sourceError{};
  bool sourceCreated = false;
  jpeg_progress_mgr progress{};
  // The library's own memory methods, for any array that is not ours.
  decltype(jpeg_memory_mgr::request_virt_barray) requestArray = nullptr;
  decltype(jpeg_memory_mgr::realize_virt_arrays) realizeArrays = nullptr;
  decltype(jpeg_memory_mgr::access_virt_barray) accessArray = nullptr;
  std::array<BlockStore, MAX_COMPONENTS> stores;
  int storeCount = 0;

  bool oneScan = false;  // rows arrive as they are read
  int rowsPerBlockRow = 8;
  int height = 0;

  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  int rowsThere = 0;  // pixel rows from the top
  bool finished = false;
  std::string failure;  // why the reading failed; empty while it did not
  std::atomic<bool> stop{false};
  std::unique_ptr<Reading> arrival;
  std::thread reader;

  ~State() {
    if (sourceCreated) jpeg_destroy_decompress(&source);
    if (headerCreated) jpeg_destroy_decompress(&header);
  }

  BlockStore* storeOf(jvirt_barray_ptr array) {
    for (int i = 0; i < storeCount; ++i) {
      if (reinterpret_cast<jvirt_barray_ptr>(&stores[static_cast<std::size_t>(i)]) == array) {
        return &stores[static_cast<std::size_t>(i)];
      }
    }
    return nullptr;
  }

  void publish(int rows, bool done, std::string why = {}) {
    {
      std::lock_guard lock(mutex);
      rowsThere = std::min(rows, height);
      finished = done;
      failure = std::move(why);
    }
    changed.notify_all();
  }

  void read();
};

namespace {

Coefficients::State& stateOf(j_common_ptr cinfo) {
  return *static_cast<Coefficients::State*>(cinfo->client_data);
}

jvirt_barray_ptr requestBlocks(j_common_ptr cinfo, int pool, boolean preZero, JDIMENSION width,
                               JDIMENSION height, JDIMENSION access) {
  Coefficients::State& s = stateOf(cinfo);
  if (s.storeCount == MAX_COMPONENTS) {
    return s.requestArray(cinfo, pool, preZero, width, height, access);
  }
  BlockStore& store = s.stores[static_cast<std::size_t>(s.storeCount++)];
  store.width = width;
  store.height = height;
  return reinterpret_cast<jvirt_barray_ptr>(&store);
}

void realizeBlocks(j_common_ptr cinfo) {
  Coefficients::State& s = stateOf(cinfo);
  s.realizeArrays(cinfo);
  for (int i = 0; i < s.storeCount; ++i) {
    if (!s.stores[static_cast<std::size_t>(i)].allocate()) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 10);
  }
}

JBLOCKARRAY accessBlocks(j_common_ptr cinfo, jvirt_barray_ptr array, JDIMENSION start,
                         JDIMENSION count, boolean writable) {
  Coefficients::State& s = stateOf(cinfo);
  BlockStore* store = s.storeOf(array);
  if (store == nullptr) return s.accessArray(cinfo, array, start, count, writable);
  if (start > store->height || count > store->height - start)
    ERREXIT(cinfo, JERR_BAD_VIRTUAL_ACCESS);
  return store->rows.data() + start;
}

// Called before each row of blocks is read: rows read so far are there.
void readingProgress(j_common_ptr cinfo) {
  Coefficients::State& s = stateOf(cinfo);
  if (s.stop.load(std::memory_order_relaxed)) {
    std::longjmp(s.sourceError.jump, 1);
  }
  if (s.oneScan) {
    const long blockRows =
        std::min<long>(cinfo->progress->pass_counter, std::numeric_limits<int>::max() / 64);
    s.publish(static_cast<int>(blockRows) * s.rowsPerBlockRow, false);
  }
}

class Reading : public kt::raster::PictureArrival {
 public:
  explicit Reading(const Coefficients& coefficients, const Coefficients::State& state)
      : m_coefficients(coefficients), m_state(state) {}
  int rowCount() const override { return m_state.height; }
  int rowsReady() override {
    std::lock_guard lock(m_state.mutex);
    if (!m_state.failure.empty()) throw kt::Error(m_state.failure);
    return m_state.rowsThere;
  }
  void waitForAll() override { m_coefficients.waitForRows(m_state.height); }

 private:
  const Coefficients& m_coefficients;
  const Coefficients::State& m_state;
};

const unsigned char* bytesOf(const QByteArray& file) {
  return reinterpret_cast<const unsigned char*>(file.constData());
}

}  // namespace

void Coefficients::State::read() {
  std::string why;
  // Nothing with a destructor lives in this frame's reach of the jump.
  if (setjmp(sourceError.jump)) {
    why = stop ? std::string("The reading was stopped.")
               : std::string("The picture's JPEG data cannot be read: ") + sourceError.message;
  } else {
    source.err = installErrorJump(sourceError);
    jpeg_create_decompress(&source);
    sourceCreated = true;
    source.client_data = this;
    requestArray = source.mem->request_virt_barray;
    realizeArrays = source.mem->realize_virt_arrays;
    accessArray = source.mem->access_virt_barray;
    source.mem->request_virt_barray = requestBlocks;
    source.mem->realize_virt_arrays = realizeBlocks;
    source.mem->access_virt_barray = accessBlocks;
    progress.progress_monitor = readingProgress;
    source.progress = &progress;
    jpeg_mem_src(&source, bytesOf(file), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&source, TRUE);
    jpeg_read_coefficients(&source);
  }
  publish(why.empty() ? height : 0, true, why);
}

Coefficients::Coefficients(QByteArray file) : m_state(std::make_unique<State>()) {
  State& s = *m_state;
  s.file = std::move(file);
  {
    if (setjmp(s.headerError.jump)) {
      throw kt::Error(std::string("The picture's JPEG data cannot be read: ") +
                      s.headerError.message);
    }
    s.header.err = installErrorJump(s.headerError);
    jpeg_create_decompress(&s.header);
    s.headerCreated = true;
    jpeg_mem_src(&s.header, bytesOf(s.file), static_cast<unsigned long>(s.file.size()));
    jpeg_save_markers(&s.header, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&s.header, TRUE);
    s.oneScan = !jpeg_has_multiple_scans(&s.header);
  }
  s.rowsPerBlockRow = 8 * s.header.max_v_samp_factor;
  s.height = static_cast<int>(s.header.image_height);
  s.arrival = std::make_unique<Reading>(*this, s);
  s.reader = std::thread([&s] { s.read(); });
}

Coefficients::~Coefficients() {
  m_state->stop = true;
  m_state->reader.join();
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

const JBLOCKROW* Coefficients::rows(int ci) const {
  return m_state->stores[static_cast<std::size_t>(ci)].rows.data();
}

jpeg_saved_marker_ptr Coefficients::markers() const { return m_state->header.marker_list; }

void Coefficients::waitForRows(int pixelRows) const {
  State& s = *m_state;
  std::unique_lock lock(s.mutex);
  s.changed.wait(lock, [&] { return s.finished || s.rowsThere >= pixelRows; });
  if (!s.failure.empty()) throw kt::Error(s.failure);
}

kt::raster::PictureArrival* Coefficients::arrival() const { return m_state->arrival.get(); }

}  // namespace kt::split::jpeg
