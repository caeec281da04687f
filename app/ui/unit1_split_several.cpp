// TForm1: "Split several...", the active layout applied to several pictures.
#include <QPushButton>
#include <algorithm>

#include "app/file_filter.h"
#include "app/save_in_setting.h"
#include "app/ui/file_dialogs.h"
#include "app/ui/messages.h"
#include "app/ui/split_progress_dialog.h"
#include "app/ui/unit1.h"
#include "split/batch_split.h"
#include "split/earlier_split.h"
#include "split/workspace_split.h"

namespace kt::app {

void TForm1::buildSplitSeveral(QWidget* panel) {
  ButtonSplitSeveral = new QPushButton(QStringLiteral("Split se&veral..."), panel);
  ButtonSplitSeveral->setToolTip(
      QStringLiteral("Split other pictures as the active page lays them out, each into its own "
                     "folder"));
  ButtonSplitSeveral->setGeometry(202, 94, 95, 25);
  // Stays hidden until LoadPicture has a picture loaded, since the layout to be applied is taken
  // from the workspace.
  ButtonSplitSeveral->hide();
  connect(ButtonSplitSeveral, &QPushButton::clicked, this, [this] { SplitSeveralClick(); });
}

void TForm1::SplitSeveralClick() {
  const QStringList pictures = FileDialogs::openPictures(this, QString::fromLatin1(kPictureFilter));
  if (pictures.isEmpty()) return;
  kt::split::BatchRequest batch;
  batch.pictures = pictures;
  batch.pattern = splitRequest();
  batch.pattern.gifReduction = &m_gifReduction;
  batch.layoutFor =
      kt::split::drawnLayoutFor(kt::split::activeLayout(m_workspace), m_workspace.pictureSize());
  // Two pictures at once keep both cores busy while each is decoded.
  batch.jobs = 2;
  batch.file.maxPixels = m_maxPixels;
  batch.file.adjust = adjustOptions();
  // The files of earlier splits are replaced only when the user says so,
  // one question for the batch; the pictures split take the loaded
  // picture's size.
  batch.earlier = m_workspace.isPreview()
                      ? kt::split::findEarlierSplits(batch, m_workspace.pictureSize())
                      : kt::split::findEarlierSplits(batch, m_workspace.picture());
  const bool anyEarlier = std::any_of(batch.earlier.begin(), batch.earlier.end(),
                                      [](const kt::split::EarlierSplit& e) { return e.found(); });
  if (anyEarlier && !Messages::confirm(kt::split::replaceSeveralQuestion(batch.earlier))) return;
  kt::split::BatchResult result;
  {
    SplitProgressDialog progress(this);
    batch.progress = [&progress](const kt::split::BatchProgress& p) {
      return progress.updateBatch(p);
    };
    result = kt::split::runBatch(batch);
  }
  const QString summary = kt::split::batchSummary(result, batch.pattern.startDir);
  Messages::show(result.failed() > 0 ? Messages::Kind::Warning : Messages::Kind::Information,
                 summary, false);
}

}  // namespace kt::app
