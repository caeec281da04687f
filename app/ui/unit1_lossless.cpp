// TForm1: lossless JPEG pieces, cut from the loaded JPEG picture's own data.
#include "app/ui/unit1.h"
#include "jpeg/block_grid.h"
#include "pages/page_style.h"
#include "split/lossless_layout.h"
#include "split/workspace_split.h"

namespace kt::app {

using kt::workspace::LayoutPage;

namespace {

const QString kWebpTip = QStringLiteral("Lossless coding of WebP pieces");
const QString kJpegTip =
    QStringLiteral("Cut JPEG pieces from the picture's own data, without compressing them again");

}  // namespace

bool TForm1::losslessJpegChosen() const {
  return kt::split::losslessJpegPieces(splitRequest()) && m_pictureJpeg.present();
}

int TForm1::selectedDensity() const {
  return DensityBox->isEnabled() ? DensityBox->currentIndex() + 1 : 1;
}

QString TForm1::losslessCounter(LayoutPage page) const {
  if (!losslessJpegChosen()) {
    // Pieces for several densities: the cuts go to its multiples, as the
    // split takes them.
    const int density = selectedDensity();
    if (density <= 1) return {};
    return QStringLiteral("; density %1x: cuts snap to multiples of %1").arg(density);
  }
  const kt::split::SplitRequest request = splitRequest();
  // A pyramid cuts its full-resolution tiles, not the layout's pieces.
  if (kt::pages::pageStyle(request.page).pyramid) {
    const QString problem = kt::split::zoomLosslessProblem(
        request.zoomTiles, m_workspace.pictureSize(), m_pictureJpeg.grid());
    return problem.isEmpty() ? QStringLiteral("; lossless: every tile on the %1 grid")
                                   .arg(kt::jpeg::gridText(m_pictureJpeg.grid()))
                             : QStringLiteral("; not lossless: the tiles are off the %1 grid")
                                   .arg(kt::jpeg::gridText(m_pictureJpeg.grid()));
  }
  const kt::split::SplitLayout layout = kt::split::pageLayout(m_workspace, page);
  try {
    const auto cut =
        kt::split::firstOffGridCut(layout, m_workspace.pictureSize(), m_pictureJpeg.grid());
    return QStringLiteral("; ") + kt::jpeg::losslessStatusText(cut, m_pictureJpeg.grid());
  } catch (const std::exception&) {
    return {};  // a layout that cannot be cut at all; Split says why
  }
}

void TForm1::ShowLossless() {
  if (selectedFormat() == kt::pieces::Format::Jpeg) {
    const QString why = m_pictureJpeg.unavailable();
    CheckBoxLossless->setEnabled(why.isEmpty());
    CheckBoxLossless->setToolTip(why.isEmpty() ? kJpegTip : why);
  } else {
    CheckBoxLossless->setEnabled(true);
    CheckBoxLossless->setToolTip(kWebpTip);
  }
  const bool lossless = losslessJpegChosen();
  // The quality does not apply to pieces that are not compressed again; it
  // does to a pyramid's smaller levels.
  const bool compressed = !lossless || kt::pages::pageStyle(selectedPageStyle()).pyramid;
  Edit7->setEnabled(compressed);
  SpinEdit5->setEnabled(compressed);
  // Lossless pieces snap to the block grid; pieces for several densities to
  // its multiples.
  const int density = selectedDensity();
  std::optional<kt::jpeg::BlockGrid> grid;
  if (lossless) {
    grid = m_pictureJpeg.grid();
  } else if (density > 1) {
    grid = kt::jpeg::BlockGrid{density, density};
  }
  m_workspace.setSnapGrid(grid);
  if (m_workspace.hasPicture()) showEqualPieces();
  showLayoutState();
}

}  // namespace kt::app
