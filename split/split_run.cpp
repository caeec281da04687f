#include "split/split_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <memory>
#include <vector>

#include "pieces/piece_format.h"
#include "pieces/piece_resample.h"
#include "platform/error.h"
#include "split/file_output.h"
#include "split/output_folder.h"
#include "split/piece_pipeline.h"

namespace kt::split {

namespace {

// The pixel size of a piece's file.
QSize outputSize(const PieceJob& job) {
  return job.resampled() ? QSize(job.outWidth, job.outHeight) : QSize(job.width, job.height);
}

}  // namespace

using kt::pages::pageEndLines;
using kt::pages::pageFileBytes;
using kt::pages::pageHeadLines;
using kt::pages::PageLines;
using kt::pieces::LayoutKind;
using kt::pieces::PieceEncoding;
using kt::pieces::PieceFormat;
using kt::pieces::PieceJob;
using kt::pieces::PiecePlan;

SplitRun::~SplitRun() {
  if (outOfSpace()) {
    takeBack();
  } else {
    dropKept();
  }
}

void SplitRun::open() {
  if (m_request.planOnly) {
    m_result.outputFolder = outputFolderPath(m_request.startDir, m_request.pictureName);
  } else {
    // A file system with no room left is refused before the folder is
    // made (a start folder that is not there is refused by its making).
    if (QFileInfo(m_request.startDir).isDir()) {
      kt::raster::FreeSpaceGuard(m_request.startDir, m_request.startDir).checkRoom();
    }
    m_result.outputFolder =
        makeOutputFolder(m_request.startDir, m_request.pictureName, m_madeFolder);
    m_space.emplace(m_result.outputFolder, m_request.startDir);
  }
  if (writesPage() && classicPage()) m_result.pageLines = pageHeadLines(m_request.pictureName);
}

void SplitRun::setPage(PageLines lines, const QStringList& warnings) {
  if (!writesPage()) return;
  m_result.pageLines = std::move(lines);
  m_result.warnings += warnings;
}

qint64 SplitRun::bytesSaved() const {
  if (m_request.planOnly) return 0;
  qint64 bytes = 0;
  for (const QString& file : m_result.files) bytes += QFileInfo(file).size();
  return bytes;
}

void SplitRun::addWarning(const QString& warning) {
  if (!warning.isEmpty()) m_result.warnings.append(warning);
}

void SplitRun::appendLine(const QByteArray& line) {
  if (writesPage()) m_result.pageLines.append(line);
}

void SplitRun::savePieces(const PictureRows& picture, const PiecePlan& plan, LayoutKind layout) {
  const bool lossless = m_request.jpegSource && m_request.lossless;
  if (!m_request.planOnly && (lossless || picture.streams())) {
    // The picture's rows are let go as soon as their pieces are cut.
    std::vector<QRect> areas;
    areas.reserve(plan.count);
    for (std::size_t i = 0; i < plan.count; ++i) {
      const PieceJob job = plan.job(i);
      areas.emplace_back(job.left, job.top, job.width, job.height);
    }
    if (lossless) {
      m_request.jpegSource->expect(areas);
    } else {
      picture.expect(areas);
    }
  }
  savePieces(
      plan, layout,
      [&picture](const PieceJob& job, std::unique_ptr<PictureRows>& reader) -> const PictureRows& {
        // A streamed picture's rows are read through a reader of the piece's own.
        reader = picture.pieceRows(QRect(job.left, job.top, job.width, job.height));
        return reader ? *reader : picture;
      });
}

void SplitRun::savePieces(const PiecePlan& plan, LayoutKind layout, const PieceRows& rowsOf) {
  if (m_request.planOnly) {
    for (std::size_t i = 0; i < plan.count; ++i) {
      const PieceJob job = plan.job(i);
      m_result.files.append(QDir(m_result.outputFolder).filePath(job.fileName));
      m_result.pixelSizes.push_back(outputSize(job));
    }
    return;
  }
  const PieceFormat& format = pieceFormat(m_request.format);
  PieceEncoding encoding;
  encoding.quality = m_request.quality;
  encoding.lossless = m_request.lossless;
  encoding.gifCompression = m_request.gifCompression;
  encoding.gifPalette = m_request.gifPalette;
  encoding.pngDeflate = m_request.pngDeflate;
  encoding.jpegSource = m_request.jpegSource.get();
  const auto workers = static_cast<std::size_t>(workerThreadCount(m_request.threads));
  if (plan.count > 0 && plan.count < workers) {
    encoding.encoderThreads = static_cast<int>(workers / plan.count);
  }
  kt::gif::TReductionMethod ownDefault = kt::gif::TReductionMethod::FixedColorCube;
  kt::gif::TReductionMethod& runDefault =
      m_request.gifReduction != nullptr ? *m_request.gifReduction : ownDefault;
  // Every format the pieces are written in settles its part of the encoding.
  for (const Format& f : offeredFormats(m_request)) {
    if (pieceFormat(f).startRun(layout, plan.count, runDefault, encoding)) {
      m_result.gifReductionSwitched = true;
    }
  }
  // Workers stage the files, so they get the folder as plain text.
  const QString folder = m_result.outputFolder + QLatin1Char('/');
  std::size_t saved = 0;
  bool complete = false;
  try {
    complete = runPiecePlan(
        plan,
        [&](const PieceJob& job, QByteArray& bytes) {
          // The piece's own reader, if any, lets its rows go when this ends.
          std::unique_ptr<PictureRows> reader;
          const PieceFormat& own = job.format != nullptr ? *job.format : format;
          const PictureRows& rows = rowsOf(job, reader);
          if (job.resampled()) {
            // A piece for a lower density is encoded from its own small
            // picture.
            const kt::raster::WholePicture piece(kt::pieces::resampledPiece(rows, job));
            PieceJob whole = job;
            whole.left = 0;
            whole.top = 0;
            whole.width = job.outWidth;
            whole.height = job.outHeight;
            own.encode(piece, whole, encoding, bytes);
          } else {
            own.encode(rows, job, encoding, bytes);
          }
        },
        [&](const PieceJob& job, const QByteArray& bytes) {
          const auto claimed = claim(bytes.size());
          return StagedFile(folder + job.fileName, bytes, StagedFile::Way::Placed);
        },
        [&](const PieceJob& job, StagedFile& file) {
          commitPending();
          commitFile(file, outputSize(job));
          ++saved;
        },
        m_request.threads, m_request.progress, m_request.arrival);
  } catch (...) {
    if (outOfSpace()) takeBack();
    m_pending.clear();
    m_pendingSizes.clear();
    removeEmptyFolders();
    if (readingFailed()) dropUnusedFolder();
    throw;
  }
  if (!complete) {
    m_pending.clear();
    m_pendingSizes.clear();
    removeEmptyFolders();
    throw SplitCancelled(saved, plan.count, m_result.outputFolder, m_request.format);
  }
}

void SplitRun::saveFile(const QString& fileName, const QByteArray& bytes, QSize pixelSize) {
  if (m_request.planOnly) {
    m_result.files.append(QDir(m_result.outputFolder).filePath(fileName));
    m_result.pixelSizes.push_back(pixelSize);
    return;
  }
  // Nothing is written before the whole picture is there. A streamed
  // picture is read while its pieces are cut, so its file waits with them
  // (finish() and the first piece's commit come once every row is there).
  if (m_request.arrival != nullptr && !m_request.arrival->waitsForRows()) {
    try {
      m_request.arrival->waitForAll();
    } catch (...) {
      dropUnusedFolder();
      throw;
    }
  }
  const auto claimed = claim(bytes.size());
  m_pending.emplace_back(QDir(m_result.outputFolder).filePath(fileName), bytes,
                         StagedFile::Way::Placed);
  m_pendingSizes.push_back(pixelSize);
}

void SplitRun::commitPending() {
  for (std::size_t i = 0; i < m_pending.size(); ++i) commitFile(m_pending[i], m_pendingSizes[i]);
  m_pending.clear();
  m_pendingSizes.clear();
}

void SplitRun::commitFile(StagedFile& file, QSize pixelSize) {
  QString kept = file.commitKeeping();
  if (!kept.isEmpty()) m_kept.emplace_back(m_result.files.size(), std::move(kept));
  m_result.files.append(file.path());
  m_result.pixelSizes.push_back(pixelSize);
}

kt::raster::FreeSpaceGuard::Claim SplitRun::claim(int64_t bytes) {
  if (!m_space) return {};
  return m_space->claim(bytes);
}

void SplitRun::takeBack() noexcept {
  try {
    m_pending.clear();
    m_pendingSizes.clear();
    auto kept = m_kept.rbegin();
    for (qsizetype i = m_result.files.size() - 1; i >= 0; --i) {
      if (kept != m_kept.rend() && kept->first == i) {
        putBack(kept->second, m_result.files[i]);
        ++kept;
      } else {
        QFile::remove(m_result.files[i]);
      }
    }
    m_kept.clear();
    m_result.files.clear();
    m_result.pixelSizes.clear();
    removeEmptyFolders();
    if (m_madeFolder) QDir().rmdir(m_result.outputFolder);
  } catch (...) {
    // What could not be taken back stays.
  }
}

void SplitRun::dropKept() noexcept {
  for (const auto& [index, kept] : m_kept) QFile::remove(kept);
  m_kept.clear();
}

// Asks the arrival for its rows once more and takes a throw as the sign of a failed read. That
// second exception is swallowed, since the caller rethrows the first.
bool SplitRun::readingFailed() const {
  if (m_request.arrival == nullptr) return false;
  try {
    m_request.arrival->rowsReady();
  } catch (...) {
    return true;
  }
  return false;
}

void SplitRun::makeFolder(const QString& path) {
  if (m_request.planOnly) return;
  const QString folder = QDir(m_result.outputFolder).filePath(path);
  if (QFileInfo(folder).isDir()) return;
  const QString above = QFileInfo(path).path();
  if (above != QLatin1String(".")) makeFolder(above);
  const auto claimed = claim(1);  // the folder's block
  if (!QDir().mkdir(folder)) {
    throw kt::Error(kt::formatMessage("Cannot create the folder %s",
                                      QDir::toNativeSeparators(folder).toStdString()));
  }
  m_madeFolders.push_back(folder);
}

void SplitRun::removeEmptyFolders() {
  for (auto folder = m_madeFolders.rbegin(); folder != m_madeFolders.rend(); ++folder) {
    QDir().rmdir(*folder);
  }
  m_madeFolders.clear();
}

void SplitRun::dropUnusedFolder() {
  // A picture that could not be read to its end leaves no trace: not even
  // the output folder, when this split made it and nothing went into it.
  m_pending.clear();
  m_pendingSizes.clear();
  removeEmptyFolders();
  if (m_madeFolder && m_result.files.isEmpty()) QDir().rmdir(m_result.outputFolder);
}

SplitResult SplitRun::finish() {
  if (!m_request.planOnly && !m_pending.empty() && m_request.arrival != nullptr) {
    try {
      m_request.arrival->waitForAll();
    } catch (...) {
      dropUnusedFolder();
      throw;
    }
  }
  commitPending();
  if (writesPage()) {
    if (classicPage()) m_result.pageLines += pageEndLines();
    m_result.pagePath = QDir(m_result.outputFolder).filePath(m_request.pictureName + ".htm");
    if (m_request.planOnly) {
      m_result.files.append(m_result.pagePath);
      m_result.pixelSizes.emplace_back();
    } else {
      const QByteArray bytes = pageFileBytes(m_result.pageLines);
      const auto claimed = claim(bytes.size());
      StagedFile page(m_result.pagePath, bytes);
      commitFile(page, QSize());
    }
  }
  // The split is written: the files it replaced go.
  dropKept();
  return std::move(m_result);
}

}  // namespace kt::split
