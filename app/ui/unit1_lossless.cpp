// TForm1: lossless JPEG pieces, cut from the loaded JPEG picture's own data.
#include <QFile>
#include <algorithm>
#include <vector>

#include "app/ui/unit1.h"
#include "jpeg/block_grid.h"
#include "picture/picture_adjust.h"
#include "split/lossless_layout.h"
#include "split/workspace_split.h"

namespace kt::app {

using kt::workspace::LayoutPage;

namespace {

const QString kWebpTip = QStringLiteral("Lossless coding of WebP pieces");
const QString kJpegTip =
    QStringLiteral("Cut JPEG pieces from the picture's own data, without compressing them again");

}  // namespace

void TForm1::readPictureJpeg(const QString& file) {
  m_jpegFile.clear();
  m_jpegBlocks.reset();
  m_jpegOrientation = 1;
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return;
  QByteArray bytes = f.readAll();
  m_jpegBlocks = kt::jpeg::readJpegBlocks(bytes);
  // The pieces are cut as the picture shows: turned by its EXIF orientation
  // when the load turned it.
  if (m_jpegBlocks && adjustOptions().orient) {
    m_jpegOrientation = kt::picture::exifOrientation(m_jpegBlocks->exif);
  }
  // A picture that is no JPEG file keeps no bytes. The loaded picture is
  // upright: orientations 5 to 8 swap the stored width and height.
  const QSize shown = m_workspace.picture().size();
  const QSize stored =
      m_jpegOrientation >= 5 && m_jpegOrientation <= 8 ? shown.transposed() : shown;
  if (m_jpegBlocks && m_jpegBlocks->size == stored) {
    m_jpegFile = std::move(bytes);
  } else {
    m_jpegBlocks.reset();
  }
}

bool TForm1::losslessJpegChosen() const {
  return selectedFormat() == kt::pieces::Format::Jpeg && m_jpegBlocks &&
         CheckBoxLossless->isChecked() && CheckBoxLossless->isEnabled();
}

kt::jpeg::BlockGrid TForm1::losslessGrid() const {
  return m_jpegBlocks ? kt::jpeg::uprightGrid(m_jpegBlocks->grid, m_jpegOrientation)
                      : kt::jpeg::BlockGrid{};
}

QString TForm1::losslessCounter(LayoutPage page) const {
  if (!losslessJpegChosen()) return {};
  kt::split::SplitLayout layout;
  switch (page) {
    case LayoutPage::CustomLines:
      layout = kt::split::LinesLayout{m_workspace.lines().store()};
      break;
    case LayoutPage::CustomPieces: {
      const auto list = m_workspace.rects().RectList();
      layout = kt::split::RectsLayout{std::vector<kt::workspace::TMRect>(list.begin(), list.end())};
      break;
    }
    case LayoutPage::EqualPieces:
      layout = kt::split::equalLayout(m_workspace.equalPieces());
      break;
  }
  try {
    const auto cut =
        kt::split::firstOffGridCut(layout, m_workspace.picture().size(), losslessGrid());
    return QStringLiteral("; ") + kt::jpeg::losslessStatusText(cut, losslessGrid());
  } catch (const std::exception&) {
    return {};  // a layout that cannot be cut at all; Split says why
  }
}

void TForm1::ShowLossless() {
  if (selectedFormat() == kt::pieces::Format::Jpeg) {
    const QString why = kt::jpeg::losslessUnavailable(m_jpegBlocks, m_jpegOrientation);
    CheckBoxLossless->setEnabled(why.isEmpty());
    CheckBoxLossless->setToolTip(why.isEmpty() ? kJpegTip : why);
  } else {
    CheckBoxLossless->setEnabled(true);
    CheckBoxLossless->setToolTip(kWebpTip);
  }
  const bool lossless = losslessJpegChosen();
  // The quality does not apply to pieces that are not compressed again.
  Edit7->setEnabled(!lossless);
  SpinEdit5->setEnabled(!lossless);
  m_workspace.setSnapGrid(lossless ? std::optional(losslessGrid()) : std::nullopt);
  // The counters name the grid; they need the room.
  for (QLabel* counter : {Label3, Label6, Label10}) {
    counter->resize(lossless ? std::max(150, counter->parentWidget()->width() - 16) : 150,
                    counter->height());
  }
  if (m_workspace.hasPicture()) showEqualPieces();
  showLayoutState();
}

}  // namespace kt::app
