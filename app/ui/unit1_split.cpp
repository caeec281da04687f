// TForm1: the Split command.
#include <algorithm>

#include "app/save_in_setting.h"
#include "app/ui/messages.h"
#include "app/ui/split_progress_dialog.h"
#include "app/ui/unit1.h"
#include "gif/gif_settings.h"
#include "platform/browser.h"
#include "split/workspace_split.h"
#include "workspace/ui/picture_view.h"

namespace kt::app {

namespace {

// Repaints the picture when the split ends, whichever way: its marks went
// off and back on.
class RepaintAfter {
 public:
  explicit RepaintAfter(QWidget* view) : m_view(view) {}
  ~RepaintAfter() { m_view->update(); }
  RepaintAfter(const RepaintAfter&) = delete;
  RepaintAfter& operator=(const RepaintAfter&) = delete;

 private:
  QWidget* m_view;
};

}  // namespace

kt::split::SplitRequest TForm1::splitRequest() const {
  kt::split::SplitRequest request;
  request.startDir = splitFolder(m_saveIn, m_workspace.startDir());
  request.format = selectedFormat();
  request.alsoFormats =
      kt::split::alsoFormatsFor(selectedPageStyle(), request.format, checkedAlsoFormats());
  request.quality = SpinEdit5->value();
  request.lossless = CheckBoxLossless->isChecked() && CheckBoxLossless->isEnabled() &&
                     kt::pieces::pieceFormat(request.format).takesLossless();
  request.gifCompression = GifCompressionBox->currentIndex() == 1 ? kt::gif::GifCompression::Lzw
                                                                  : kt::gif::GifCompression::Runs;
  request.gifPalette = static_cast<kt::gif::GifPalette>(std::max(0, GifPaletteBox->currentIndex()));
  request.page = selectedPageStyle();
  request.density = selectedDensity();
  request.baseUrl = BaseUrlEdit->text();
  request.zoomTiles = selectedZoomTiles();
  request.maxPieces = m_maxPieces;
  return request;
}

void TForm1::Button2Click() {
  kt::split::SplitRequest request = splitRequest();
  if (kt::split::losslessJpegPieces(request)) request.jpegSource = m_pictureJpeg.source();
  // A split of more pieces than the limit is made only when the user says so.
  const std::size_t pieces = kt::split::pieceCount(m_workspace, request);
  if (pieces > request.maxPieces) {
    if (!Messages::confirm(kt::split::manyPiecesQuestion(pieces, request.maxPieces))) return;
    request.maxPieces = pieces;
  }
  // The files of an earlier split are replaced only when the user says so.
  const kt::split::EarlierSplit earlier = kt::split::findEarlierSplit(m_workspace, request);
  if (earlier.found() && !Messages::confirm(kt::split::replaceQuestion(earlier))) return;
  request.gifReduction = &m_gifReduction;
  kt::split::SplitResult result;
  try {
    const RepaintAfter repaint(Image1);
    SplitProgressDialog progress(this);
    request.progress = [&progress](std::size_t saved, std::size_t total) {
      return progress.update(saved, total);
    };
    result = kt::split::splitWorkspace(m_workspace, request);
  } catch (const kt::split::SplitCancelled& e) {
    Messages::show(Messages::Kind::Information, QString::fromStdString(e.what()), false);
    return;
  }
  // The earlier pieces the new page does not show go once the split is
  // written, so that a failed split keeps them.
  kt::split::removeStaleFiles(earlier);
  // What the user should know about the page, before the usual question.
  if (!result.warnings.isEmpty()) {
    Messages::show(Messages::Kind::Information, result.warnings.join(QLatin1Char('\n')), false);
  }
  const QString text =
      kt::split::completionMessage(request.format, request.startDir, m_workspace.pictureName());
  if (!kt::pieces::formatHasPage(request.format)) {
    Messages::show(Messages::Kind::Confirmation, text, false);
  } else if (Messages::confirm(text)) {
    kt::platform::OpenInBrowser(result.pagePath);
  }
}

}  // namespace kt::app
