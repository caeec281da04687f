// TForm1: "Split several...", the active layout applied to several pictures.
#include <QPushButton>

#include "app/file_filter.h"
#include "app/save_in_setting.h"
#include "app/ui/file_dialogs.h"
#include "app/ui/messages.h"
#include "app/ui/split_progress_dialog.h"
#include "app/ui/unit1.h"
#include "platform/error.h"
#include "split/batch_split.h"
#include "split/workspace_split.h"

namespace kt::app {

void TForm1::buildSplitSeveral(QWidget* panel) {
  ButtonSplitSeveral = new QPushButton(QStringLiteral("Split se&veral..."), panel);
  ButtonSplitSeveral->setToolTip(
      QStringLiteral("Split other pictures as the active page lays them out, each into its own "
                     "folder"));
  ButtonSplitSeveral->setGeometry(202, 94, 95, 25);
  ButtonSplitSeveral->hide();
  connect(ButtonSplitSeveral, &QPushButton::clicked, this, [this] { SplitSeveralClick(); });
}

void TForm1::SplitSeveralClick() {
  const QStringList pictures = FileDialogs::openPictures(this, QString::fromLatin1(kPictureFilter));
  if (pictures.isEmpty()) return;
  kt::split::BatchRequest batch;
  batch.pictures = pictures;
  kt::split::SplitRequest& pattern = batch.pattern;
  pattern.startDir = splitFolder(m_saveIn, m_workspace.startDir());
  pattern.format = selectedFormat();
  pattern.quality = SpinEdit5->value();
  pattern.lossless = CheckBoxLossless->isChecked() && CheckBoxLossless->isEnabled() &&
                     kt::pieces::pieceFormat(pattern.format).takesLossless();
  pattern.page = selectedPageStyle();
  pattern.baseUrl = BaseUrlEdit->text();
  pattern.gifReduction = &m_gifReduction;
  // Cut lines and rectangles were drawn on the loaded picture: they are
  // taken only by pictures of its size.
  const kt::split::SplitLayout layout = kt::split::activeLayout(m_workspace);
  const QSize drawnOn = m_workspace.picture().size();
  batch.layoutFor = [layout, drawnOn](QSize size) {
    if (!std::holds_alternative<kt::split::EqualLayout>(layout) && size != drawnOn) {
      const QString drawn =
          std::holds_alternative<kt::split::LinesLayout>(layout) ? "cut lines" : "rectangles";
      throw kt::Error(QStringLiteral("the %1 were drawn on a picture of %2 x %3 pixels; this one "
                                     "is %4 x %5 pixels")
                          .arg(drawn)
                          .arg(drawnOn.width())
                          .arg(drawnOn.height())
                          .arg(size.width())
                          .arg(size.height())
                          .toStdString());
    }
    return layout;
  };
  // Two pictures at once keep both cores busy while each is decoded.
  batch.jobs = 2;
  batch.maxPixels = m_maxPixels;
  batch.adjust = adjustOptions();
  kt::split::BatchResult result;
  {
    SplitProgressDialog progress(this);
    batch.progress = [&progress](const kt::split::BatchProgress& p) {
      return progress.updateBatch(p);
    };
    result = kt::split::runBatch(batch);
  }
  const QString summary = kt::split::batchSummary(result, pattern.startDir);
  Messages::show(result.failed() > 0 ? Messages::Kind::Warning : Messages::Kind::Information,
                 summary, false);
}

}  // namespace kt::app
