#include "split/split_run.h"

#include <QDir>

#include "split/file_output.h"
#include "split/output_folder.h"
#include "split/piece_encoder.h"

namespace kt::split {

void SplitRun::open() {
  m_result.outputFolder = makeOutputFolder(m_request.startDir, m_request.pictureName);
  if (writesPage()) m_result.pageLines = pageHeadLines(m_request.pictureName);
}

void SplitRun::appendLine(const QByteArray& line) {
  if (writesPage()) m_result.pageLines.append(line);
}

void SplitRun::savePiece(const PieceRaster& raster, const QString& baseName, LayoutKind layout) {
  m_result.files.append(kt::split::savePiece(raster, m_result.outputFolder, baseName,
                                             m_request.format, m_request.quality, layout));
}

void SplitRun::saveFile(const QString& fileName, const QByteArray& bytes) {
  const QString path = QDir(m_result.outputFolder).filePath(fileName);
  saveFileAtomically(path, bytes);
  m_result.files.append(path);
}

SplitResult SplitRun::finish() {
  if (writesPage()) {
    m_result.pageLines += pageEndLines();
    m_result.pagePath = QDir(m_result.outputFolder).filePath(m_request.pictureName + ".htm");
    saveFileAtomically(m_result.pagePath, pageFileBytes(m_result.pageLines));
    m_result.files.append(m_result.pagePath);
  }
  return std::move(m_result);
}

}  // namespace kt::split
