#pragma once

#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "pages/page_text.h"
#include "pieces/piece_format.h"
#include "pieces/piece_job.h"
#include "raster/free_space.h"
#include "raster/picture_rows.h"
#include "raster/piece_raster.h"
#include "split/file_output.h"
#include "split/split_command.h"

namespace kt::split {

using kt::pages::PageLines;
using kt::pieces::formatHasPage;
using kt::pieces::LayoutKind;
using kt::pieces::PieceJob;
using kt::pieces::PiecePlan;
using kt::raster::PictureRows;

// The part of a split that every layout shares: the output folder, saving
// the pieces, the page buffer with its head and end, and the page file.
// A layout checks its own data first, then opens the run, appends its body
// and saves its pieces, and finishes the run.
//
// Every file and folder the run writes is first claimed from the free space
// of the output's file system (kt::raster::FreeSpaceGuard), which keeps
// some of it free. A claim refused fails the split with NotEnoughSpace, and
// the run takes back all it wrote: the files it made and the folders, and
// the files of an earlier split that its files replaced come back (each was
// kept under a hidden name of its own until the split ends). Other
// failures keep the files committed before them.
class SplitRun {
 public:
  explicit SplitRun(const SplitRequest& request) : m_request(request) {}
  // Takes back what the run wrote when the free space ran out; else lets
  // go of the replaced files it kept.
  ~SplitRun();
  SplitRun(const SplitRun&) = delete;
  SplitRun& operator=(const SplitRun&) = delete;

  // Makes the output folder and, for a Classic page in JPEG and GIF, starts
  // the page with its head lines. A file system with no room above the
  // space kept free is refused before the folder is made.
  void open();

  // Appends a line to the Classic page; ignored when the format writes no page.
  void appendLine(const QByteArray& line);

  // The whole page of a newer style, and what the user should be told
  // about it; ignored when the format writes no page.
  void setPage(PageLines lines, const QStringList& warnings);

  // Cuts, encodes and saves the pieces of the plan, in plan order, each
  // under its file name in the output folder. For GIF, equal pieces and
  // rectangles first set the run-wide default reduction. Throws
  // SplitCancelled when the progress callback cancels.
  void savePieces(const PictureRows& picture, const PiecePlan& plan, LayoutKind layout);

  // The rows a piece is cut from, on the worker thread that cuts it: a
  // reader of the piece's own put into `reader` (held while the piece is
  // encoded), or the picture itself.
  using PieceRows =
      std::function<const PictureRows&(const PieceJob& job, std::unique_ptr<PictureRows>& reader)>;
  // As savePieces, for pieces cut from more than one picture (the levels of
  // a deep-zoom pyramid); whoever reads the rows has been told of the
  // pieces (PictureRows::expect) already.
  void savePieces(const PiecePlan& plan, LayoutKind layout, const PieceRows& rowsOf);

  // Saves ready bytes as the file fileName in the output folder, such as
  // the spacer image of a rectangle page. The file is placed as the pieces
  // are and committed with them, just before the first piece (or, with no
  // pieces, before the page): a split that fails or is cancelled before
  // that removes it again and leaves an earlier file of its name as it was.
  // The file is a picture of pixelSize.
  void saveFile(const QString& fileName, const QByteArray& bytes, QSize pixelSize);

  // Makes a folder for files of the split inside the output folder, given
  // by its path there ("pic_files/12"), with any folder above it that is
  // missing; nothing in a plan. A split that fails or is cancelled before
  // its files there are committed removes again the folders it made that
  // are left empty.
  void makeFolder(const QString& path);

  // The bytes of the files saved so far; 0 in a plan.
  qint64 bytesSaved() const;

  // Adds what the user should be told about the split; empty text adds
  // nothing.
  void addWarning(const QString& warning);

  // Appends the Classic end lines and saves the page (JPEG and GIF), then
  // hands over what was written.
  SplitResult finish();

  const SplitRequest& request() const { return m_request; }
  bool writesPage() const { return formatHasPage(m_request.format); }
  // Whether the page is the Classic one, with its head and end lines.
  bool classicPage() const { return kt::pages::pageStyle(m_request.page).classic(); }

 private:
  // Whether the arriving picture could not be read to its end.
  bool readingFailed() const;
  void dropUnusedFolder();
  // Removes the folders makeFolder made that are empty, the deepest first.
  void removeEmptyFolders();
  // Commits the files saveFile placed, in the order they came.
  void commitPending();
  // Commits one file of the run, keeping a file it replaces.
  void commitFile(StagedFile& file, QSize pixelSize);
  // Claims the bytes of a file about to be written (nothing in a plan).
  kt::raster::FreeSpaceGuard::Claim claim(int64_t bytes);
  // Whether the free space ran out.
  bool outOfSpace() const { return m_space && m_space->refused(); }
  // Takes back every file and folder of the run, putting back the files
  // they replaced.
  void takeBack() noexcept;
  // Lets go of the replaced files that were kept.
  void dropKept() noexcept;

  const SplitRequest& m_request;
  SplitResult m_result;
  bool m_madeFolder = false;           // the output folder was made by this split
  std::vector<StagedFile> m_pending;   // saveFile's files, not yet committed
  std::vector<QSize> m_pendingSizes;   // their pixel sizes
  std::vector<QString> m_madeFolders;  // by makeFolder, each after the folder above it
  std::optional<kt::raster::FreeSpaceGuard> m_space;  // from open(), not in a plan
  // The files of m_result.files that replaced one, by their index, and the
  // replaced one's hidden name.
  std::vector<std::pair<qsizetype, QString>> m_kept;
};

}  // namespace kt::split
