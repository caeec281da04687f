#pragma once

#include <QString>

#include "split/page_text.h"
#include "split/piece_format.h"
#include "split/piece_raster.h"
#include "split/split_command.h"

namespace kt::split {

// The part of a split that every layout shares: the output folder, saving
// the pieces, the page buffer with its head and end, and the page file.
// A layout checks its own data first, then opens the run, appends its body
// and saves its pieces, and finishes the run.
class SplitRun {
 public:
  explicit SplitRun(const SplitRequest& request) : m_request(request) {}

  // Makes the output folder and, for JPEG and GIF, starts the page with its
  // head lines.
  void open();

  // Appends a line to the page; ignored when the format writes no page.
  void appendLine(const QByteArray& line);

  // Saves the piece as baseName plus the extension of the format and layout.
  void savePiece(const PieceRaster& raster, const QString& baseName, LayoutKind layout);

  // Saves ready bytes as the file fileName in the output folder, such as
  // the spacer image of a rectangle page.
  void saveFile(const QString& fileName, const QByteArray& bytes);

  // Appends the end lines and saves the page (JPEG and GIF), then hands over
  // what was written.
  SplitResult finish();

  const SplitRequest& request() const { return m_request; }
  bool writesPage() const { return formatHasPage(m_request.format); }

 private:
  const SplitRequest& m_request;
  SplitResult m_result;
};

}  // namespace kt::split
