#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <vector>

#include "raster/picture.h"
#include "split/earlier_split.h"
#include "split/picture_file_split.h"
#include "split/split_command.h"

namespace kt::split {

using kt::raster::Picture;

// How far a batch has come: pictures finished (written or failed) of all,
// and the pieces saved of the pieces known so far (those of the pictures
// begun).
struct BatchProgress {
  std::size_t picturesDone = 0;
  std::size_t pictures = 0;
  std::size_t piecesSaved = 0;
  std::size_t pieces = 0;
};

// Several pictures split the same way, each into its own output folder.
struct BatchRequest {
  QStringList pictures;
  // What every picture's split takes: startDir, format, quality, lossless,
  // page, baseUrl, threads (shared by the jobs) and gifReduction. Its
  // picture, pictureName, layout, jpegSource, arrival and progress are
  // made for each picture.
  SplitRequest pattern;
  // The layout for a picture of this size. Throws kt::Error, saying why,
  // for a picture it does not fit; that picture fails.
  std::function<SplitLayout(QSize)> layoutFor;
  // How each picture file is read and split. maxPixels 0: the default
  // budget, shared by the jobs (each job's picture may take its part of
  // it); any other number holds for each picture.
  PictureFileOptions file;
  // Pictures split at once (1 or more); the encoding threads are shared
  // among them. The files are the same whatever the number.
  int jobs = 1;
  // Called on the calling thread after each picture and every 50 ms or so;
  // returning false cancels: no further picture is begun and the ones being
  // split stop as a cancelled split does.
  std::function<bool(const BatchProgress&)> progress;
  // Empty, or one for each picture (findEarlierSplits): the stale pieces of
  // a picture's folder are removed once its split is written; a picture
  // that fails keeps them.
  std::vector<EarlierSplit> earlier;
};

// What became of one picture of a batch.
struct BatchPicture {
  QString picture;       // as given
  QString outputFolder;  // where its files went; empty unless written
  bool written = false;
  // Why it failed, naming the picture; empty when written or not begun.
  QString message;
  // Written with these (a damaged picture, page notes), each naming the
  // picture.
  QStringList warnings;
  bool begun = false;  // false: the batch was cancelled before it
  // What the split wrote (see SplitResult): the files with their pixel
  // sizes, and the page (empty when none); empty unless written.
  QStringList files;
  std::vector<QSize> pixelSizes;
  QString pagePath;
  // The picture's size once it was read; null when it was not.
  QSize pictureSize;
  double seconds = 0;  // the wall time of its split
};

struct BatchResult {
  std::vector<BatchPicture> pictures;  // in the order given
  bool cancelled = false;
  std::size_t written() const;
  std::size_t failed() const;  // begun and not written
  bool hasWarnings() const;
};

// Splits every picture of the request, `jobs` at a time. A picture that
// cannot be split (unreadable, too large, a layout that does not fit it, a
// name whose output folder an earlier picture of the batch takes) is listed
// with its message and the others go on. Throws only for a request that
// cannot start (no layout).
BatchResult runBatch(const BatchRequest& request);

// What an earlier split left in each picture's output folder, one entry a
// picture in the order given, each picture taken as one of `sample`'s
// size. A picture whose split would fail before it writes anything (a
// layout that does not fit, a name an earlier picture of the batch takes)
// gets an empty entry. Nothing is read or changed.
std::vector<EarlierSplit> findEarlierSplits(const BatchRequest& request, const Picture& sample);
// The same for pictures of a size whose pixels are not held (a preview's).
std::vector<EarlierSplit> findEarlierSplits(const BatchRequest& request, QSize sampleSize);

// What a batch wrote and what failed, for the window's summary: how many
// pictures were split into folders in `startDir` and their folders' names,
// then each failure's message, each warning and, after a cancel, how many
// pictures were not begun.
QString batchSummary(const BatchResult& result, const QString& startDir);

// Why the layout does not fit a picture of this size: a cut line or a
// rectangle edge beyond the picture. Empty when it fits. Equal pieces
// always fit here (the split checks their sizes).
QString layoutMisfit(const SplitLayout& layout, QSize picture);

// The encoding threads of each job: `threads` (0: one per core) shared
// among the jobs, at least one each.
int threadsPerJob(int threads, int jobs);

}  // namespace kt::split
