#include "split/batch_split.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "picture/picture_budget.h"
#include "picture/picture_loader.h"
#include "platform/error.h"
#include "split/piece_pipeline.h"
#include "workspace/line_entry.h"

namespace kt::split {

namespace {

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// The text as it names the picture: most readers' messages name it
// already, the others get its path in front.
QString aboutPicture(const QString& path, const QString& text) {
  // Both spellings are looked for because a message may hold the path with forward slashes or with
  // the system's separators.
  if (text.contains(path) || text.contains(native(path))) return text;
  return native(path) + QStringLiteral(": ") + text;
}

QString sizeText(QSize size) {
  return QStringLiteral("%1 x %2 pixels").arg(size.width()).arg(size.height());
}

// What the jobs share, under one mutex: the next picture to take, and
// each picture's pieces saved of its total while it is split.
class BatchState {
 public:
  // Sized for the whole batch, not for the pictures left to split, because jobs report by a
  // picture's index in the request. Refused pictures stay at 0 of 0.
  explicit BatchState(std::size_t count) : m_saved(count, 0), m_total(count, 0) {}

  // The next picture of `todo` to split; nullopt when none is left or the
  // batch was cancelled.
  std::optional<std::size_t> take(const std::vector<std::size_t>& todo) {
    const std::lock_guard lock(m_mutex);
    if (m_cancelled || m_next == todo.size()) return std::nullopt;
    // The index advances under the lock, so no two jobs get the same picture. A list of 0 and 2
    // yields 0, then 2, then nullopt.
    return todo[m_next++];
  }

  void pieces(std::size_t picture, std::size_t saved, std::size_t total) {
    const std::lock_guard lock(m_mutex);
    m_saved[picture] = saved;
    m_total[picture] = total;
  }

  void finished(BatchPicture&& outcome, BatchPicture& slot) {
    {
      // The slot is filled and counted under one lock, so a waiter that sees the new count can
      // rely on the outcome being stored. Notifying after the unlock spares the woken thread a
      // wait for the mutex.
      const std::lock_guard lock(m_mutex);
      slot = std::move(outcome);
      slot.begun = true;
      ++m_done;
    }
    m_changed.notify_all();
  }

  void jobEnded() {
    {
      const std::lock_guard lock(m_mutex);
      ++m_jobsEnded;
    }
    m_changed.notify_all();
  }

  void cancel() {
    const std::lock_guard lock(m_mutex);
    m_cancelled = true;
    // Repeats m_cancelled as an atomic, so that cancelled() can be asked from every piece's
    // progress call without taking the mutex.
    m_cancelFlag = true;
  }

  bool cancelled() const { return m_cancelFlag; }

  // Waits up to `wait`, or until a picture is finished or all `jobs` have
  // ended; fills in the progress and tells whether all jobs have ended.
  bool wait(std::chrono::milliseconds wait, int jobs, std::size_t doneBefore,
            BatchProgress& progress) {
    std::unique_lock lock(m_mutex);
    // Comparing with the count seen by the previous wait catches a picture finished between two
    // waits, whose notification nobody was waiting for.
    m_changed.wait_for(lock, wait, [&] { return m_jobsEnded == jobs || m_done != m_doneSeen; });
    m_doneSeen = m_done;
    // Pictures refused before the jobs started count as done, so the number can reach the batch's
    // total.
    progress.picturesDone = doneBefore + m_done;
    progress.piecesSaved = 0;
    progress.pieces = 0;
    for (std::size_t i = 0; i < m_saved.size(); ++i) {
      progress.piecesSaved += m_saved[i];
      progress.pieces += m_total[i];
    }
    return m_jobsEnded == jobs;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::size_t m_next = 0;
  std::size_t m_done = 0;
  std::size_t m_doneSeen = 0;
  int m_jobsEnded = 0;
  bool m_cancelled = false;
  std::atomic<bool> m_cancelFlag = false;
  std::vector<std::size_t> m_saved;
  std::vector<std::size_t> m_total;
};

// The run-wide settings of every picture's split.
struct JobSettings {
  int threads = 1;
  qint64 maxPixels = 0;
  kt::gif::TReductionMethod gifReduction = kt::gif::TReductionMethod::FixedColorCube;
};

// Splits one picture; a failure is the picture's message.
BatchPicture splitOne(const BatchRequest& batch, std::size_t index, const JobSettings& settings,
                      BatchState& state, bool& gifSwitched) {
  const QString& path = batch.pictures[static_cast<qsizetype>(index)];
  BatchPicture outcome;
  outcome.picture = path;
  SplitRequest request = batch.pattern;
  request.threads = settings.threads;
  // Each picture starts from the front's default: the pictures of a batch
  // share one layout, so they all switch it, or none does.
  kt::gif::TReductionMethod gifReduction = settings.gifReduction;
  request.gifReduction = &gifReduction;
  request.progress = [&state, index](std::size_t saved, std::size_t total) {
    state.pieces(index, saved, total);
    return !state.cancelled();
  };
  PictureFileOptions file = batch.file;
  file.maxPixels = settings.maxPixels;
  QElapsedTimer timer;
  timer.start();
  try {
    PictureFileResult split = splitPictureFile(
        path, std::move(request),
        [&batch, &outcome](QSize size, QStringList&) {
          outcome.pictureSize = size;
          return batch.layoutFor(size);
        },
        file);
    outcome.outputFolder = split.split.outputFolder;
    outcome.written = true;
    outcome.files = std::move(split.split.files);
    outcome.pixelSizes = std::move(split.split.pixelSizes);
    outcome.pagePath = split.split.pagePath;
    for (const QString& warning : split.warnings) outcome.warnings << aboutPicture(path, warning);
    if (split.split.gifReductionSwitched) gifSwitched = true;
  } catch (const std::exception& e) {
    outcome.message = aboutPicture(path, QString::fromStdString(userMessage(e)));
    return outcome;
  }
  // The earlier pieces the new page does not show go once the split is
  // written; one that cannot be removed is told, and the picture stays
  // written.
  if (index < batch.earlier.size()) {
    try {
      removeStaleFiles(batch.earlier[index]);
    } catch (const std::exception& e) {
      outcome.warnings << aboutPicture(path, QString::fromStdString(userMessage(e)));
    }
  }
  outcome.seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
  return outcome;
}

}  // namespace

std::size_t BatchResult::written() const {
  return static_cast<std::size_t>(
      std::count_if(pictures.begin(), pictures.end(), [](const auto& p) { return p.written; }));
}

std::size_t BatchResult::failed() const {
  // Pictures never begun are left out, so after a cancel written and failed together can be fewer
  // than the batch.
  return static_cast<std::size_t>(std::count_if(
      pictures.begin(), pictures.end(), [](const auto& p) { return p.begun && !p.written; }));
}

bool BatchResult::hasWarnings() const {
  return std::any_of(pictures.begin(), pictures.end(),
                     [](const auto& p) { return !p.warnings.isEmpty(); });
}

QString batchSummary(const BatchResult& result, const QString& startDir) {
  QStringList lines;
  lines << QStringLiteral("%1 of %2 pictures were split, each into its own folder in %3")
                   .arg(result.written())
                   .arg(result.pictures.size())
                   .arg(native(startDir)) +
               (result.written() > 0 ? QStringLiteral(":") : QStringLiteral("."));
  QStringList failed, warnings;
  std::size_t notBegun = 0;
  for (const BatchPicture& p : result.pictures) {
    if (p.written) lines << QStringLiteral("    ") + QDir(p.outputFolder).dirName();
    if (!p.message.isEmpty()) failed << QStringLiteral("    ") + p.message;
    for (const QString& w : p.warnings) warnings << QStringLiteral("    ") + w;
    if (!p.begun) ++notBegun;
  }
  if (!failed.isEmpty()) lines << QStringLiteral("Not split:") << failed;
  if (!warnings.isEmpty()) lines << QStringLiteral("Written with warnings:") << warnings;
  // A cancel that arrives with the last progress report leaves no picture out, and then this line
  // is dropped.
  if (result.cancelled && notBegun > 0) {
    lines << QStringLiteral("Cancelled: %1 pictures were not begun.").arg(notBegun);
  }
  return lines.join(u'\n');
}

namespace {

// findEarlierSplits with each picture's request given the sample by `give`.
template <typename GiveSample>
std::vector<EarlierSplit> earlierSplitsOf(const BatchRequest& request, QSize sampleSize,
                                          const GiveSample& give) {
  std::vector<EarlierSplit> earlier(static_cast<std::size_t>(request.pictures.size()));
  if (!request.layoutFor) return earlier;
  QSet<QString> names;
  for (std::size_t i = 0; i < earlier.size(); ++i) {
    const QString name = kt::picture::pictureName(request.pictures[static_cast<qsizetype>(i)]);
    if (names.contains(name)) continue;
    names.insert(name);
    SplitRequest one = request.pattern;
    // The names depend on the picture's size only; lossless JPEG pieces
    // have the names of any other JPEG pieces.
    one.lossless = false;
    one.jpegSource = nullptr;
    give(one);
    one.pictureName = name;
    try {
      one.layout = request.layoutFor(sampleSize);
      earlier[i] = findEarlierSplit(one);
    } catch (const std::exception&) {
      earlier[i] = {};  // its split fails before it writes anything
    }
  }
  return earlier;
}

}  // namespace

std::vector<EarlierSplit> findEarlierSplits(const BatchRequest& request, const Picture& sample) {
  return earlierSplitsOf(request, sample.size(),
                         [&sample](SplitRequest& one) { one.picture = sample; });
}

std::vector<EarlierSplit> findEarlierSplits(const BatchRequest& request, QSize sampleSize) {
  const kt::raster::SizeOnlyPicture picture(sampleSize);
  return earlierSplitsOf(request, sampleSize,
                         [&picture](SplitRequest& one) { one.rows = &picture; });
}

int threadsPerJob(int threads, int jobs) {
  // With 8 worker threads, 3 jobs get 2 each; 16 jobs would get 0, which is raised to 1.
  return std::max(1, workerThreadCount(threads) / std::max(1, jobs));
}

QString layoutMisfit(const SplitLayout& layout, QSize picture) {
  if (const auto* lines = std::get_if<LinesLayout>(&layout)) {
    for (const QString& entry : lines->store) {
      kt::workspace::LineEntry line;
      try {
        line = kt::workspace::parseLineEntry(entry);
      } catch (const kt::Error&) {
        continue;  // the split names an entry it cannot read
      }
      // A horizontal line's position is measured down the height, a vertical one's across the
      // width. The limit itself is allowed: at height 100, position 100 fits and 101 does not.
      const int limit = line.horizontal ? picture.height() : picture.width();
      if (line.position < 0 || line.position > limit) {
        return QStringLiteral("the cut line \"%1\" lies outside the picture of %2")
            .arg(entry, sizeText(picture));
      }
    }
  } else if (const auto* rects = std::get_if<RectsLayout>(&layout)) {
    for (std::size_t k = 0; k < rects->rects.size(); ++k) {
      const kt::workspace::TMRect& r = rects->rects[k];
      // The corners may come in either order, so x1 = 50 and x2 = 10 are checked as 10 to 50.
      if (std::min(r.x1, r.x2) < 0 || std::min(r.y1, r.y2) < 0 ||
          std::max(r.x1, r.x2) > picture.width() || std::max(r.y1, r.y2) > picture.height()) {
        return QStringLiteral("rectangle %1 (%2, %3 to %4, %5) lies outside the picture of %6")
            .arg(k + 1)
            .arg(r.x1)
            .arg(r.y1)
            .arg(r.x2)
            .arg(r.y2)
            .arg(sizeText(picture));
      }
    }
  }
  return {};
}

BatchResult runBatch(const BatchRequest& request) {
  if (!request.layoutFor) throw std::invalid_argument("a batch needs a layout");
  const auto count = static_cast<std::size_t>(request.pictures.size());
  BatchResult result;
  result.pictures.resize(count);
  // Two pictures of one name would write into one output folder: the later
  // one fails, and the earlier one's files stay as it wrote them.
  std::vector<std::size_t> todo;
  QHash<QString, QString> firstOfName;
  std::size_t refused = 0;
  for (std::size_t i = 0; i < count; ++i) {
    BatchPicture& slot = result.pictures[i];
    slot.picture = request.pictures[static_cast<qsizetype>(i)];
    const QString name = kt::picture::pictureName(slot.picture);
    const auto first = firstOfName.constFind(name);
    if (first == firstOfName.cend()) {
      firstOfName.insert(name, slot.picture);
      todo.push_back(i);
      continue;
    }
    slot.begun = true;
    slot.message = QStringLiteral(
                       "%1: not split, since its output folder \"%2\" is that of %3 in the same "
                       "batch")
                       .arg(native(slot.picture), name, native(*first));
    ++refused;
  }

  const int jobs =
      static_cast<int>(std::clamp<std::size_t>(static_cast<std::size_t>(std::max(request.jobs, 1)),
                                               1, std::max<std::size_t>(todo.size(), 1)));
  JobSettings settings;
  settings.threads = threadsPerJob(request.pattern.threads, jobs);
  // The default budget is the machine's; the jobs' pictures share it.
  settings.maxPixels =
      request.file.maxPixels > 0 ? request.file.maxPixels : kt::picture::defaultMaxPixels() / jobs;
  if (request.pattern.gifReduction != nullptr)
    settings.gifReduction = *request.pattern.gifReduction;

  BatchState state(count);
  std::atomic<bool> gifSwitched = false;
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(jobs));
  for (int j = 0; j < jobs; ++j) {
    threads.emplace_back([&] {
      while (const std::optional<std::size_t> index = state.take(todo)) {
        bool switched = false;
        BatchPicture outcome = splitOne(request, *index, settings, state, switched);
        if (switched) gifSwitched = true;
        state.finished(std::move(outcome), result.pictures[*index]);
      }
      state.jobEnded();
    });
  }
  BatchProgress progress;
  progress.pictures = count;
  // A progress callback that throws cancels the batch; the jobs end first.
  std::exception_ptr failure;
  for (bool ended = false; !ended;) {
    ended = state.wait(std::chrono::milliseconds(50), jobs, refused, progress);
    if (!request.progress || state.cancelled()) continue;
    try {
      if (!request.progress(progress)) state.cancel();
    } catch (...) {
      failure = std::current_exception();
      state.cancel();
    }
  }
  for (std::thread& thread : threads) thread.join();
  if (failure) std::rethrow_exception(failure);
  result.cancelled = state.cancelled();
  if (gifSwitched && request.pattern.gifReduction != nullptr) {
    *request.pattern.gifReduction = kt::gif::TReductionMethod::OptimizedWithSystemColors;
  }
  return result;
}

}  // namespace kt::split
