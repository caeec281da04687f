// TForm1: the Split command.
#include "app/save_in_setting.h"
#include "app/ui/messages.h"
#include "app/ui/split_progress_dialog.h"
#include "app/ui/unit1.h"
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

void TForm1::Button2Click() {
  kt::split::WorkspaceSplitChoice choice;
  choice.format = selectedFormat();
  choice.quality = SpinEdit5->value();
  choice.lossless = CheckBoxLossless->isChecked() && CheckBoxLossless->isEnabled();
  choice.jpegFile = m_jpegFile;
  choice.orientation = m_jpegOrientation;
  choice.gifReduction = &m_gifReduction;
  choice.page = selectedPageStyle();
  choice.baseUrl = BaseUrlEdit->text();
  choice.folder = splitFolder(m_saveIn, m_workspace.startDir());
  // The files of an earlier split are replaced only when the user says so.
  const kt::split::EarlierSplit earlier = kt::split::findEarlierSplit(m_workspace, choice);
  if (earlier.found() && !Messages::confirm(kt::split::replaceQuestion(earlier))) return;
  kt::split::SplitResult result;
  try {
    const RepaintAfter repaint(Image1);
    SplitProgressDialog progress(this);
    choice.progress = [&progress](std::size_t saved, std::size_t total) {
      return progress.update(saved, total);
    };
    result = kt::split::splitWorkspace(m_workspace, choice);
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
      kt::split::completionMessage(choice.format, choice.folder, m_workspace.pictureName());
  if (!kt::pieces::formatHasPage(choice.format)) {
    Messages::show(Messages::Kind::Confirmation, text, false);
  } else if (Messages::confirm(text)) {
    kt::platform::OpenInBrowser(result.pagePath);
  }
}

}  // namespace kt::app
