// TForm1: creation, closing and the stored settings.
#include <QDir>
#include <QEvent>
#include <QMouseEvent>
#include <algorithm>
#include <exception>

#include "app/lossless_setting.h"
#include "app/settings.h"
#include "app/ui/messages.h"
#include "app/ui/unit1.h"
#include "split/page_style.h"

namespace kt::app {

void TForm1::FormCreate() {
  m_workspace.resetRectangles();
  LoadSettings();
  m_workspace.setStartDir(QDir::currentPath());
  Label8->setText(verticalHelpText());
  setPageFromCode(0);
  ShowQuality();
}

void TForm1::LoadSettings() {
  const StoredSettings s = kt::app::loadSettings();
  if (!s.applied) return;
  if (s.height) resize(width(), *s.height);
  if (s.width) resize(*s.width, height());
  move(s.left, s.top);
  SpinEdit5->setValue(clampQuality(s.quality));
  // An unknown style word keeps the Classic page.
  const auto style = kt::split::findPageStyle(s.pageStyle);
  PageStyleBox->setCurrentIndex(std::max(
      0, PageStyleBox->findData(static_cast<int>(style.value_or(kt::split::PageStyle::Classic)))));
  BaseUrlEdit->setText(s.baseUrl);
  QStringList losslessErrors;
  CheckBoxLossless->setChecked(loadLosslessSetting(losslessErrors));
  m_maxPixels = s.maxPixels.value_or(0) > 0 ? *s.maxPixels : 0;
  for (const QString& message : s.errors + losslessErrors) Messages::error(message);
}

void TForm1::SaveSettings() {
  const QPoint pos = this->pos();
  kt::app::saveSettings(
      height(), width(), pos.x(), pos.y(), SpinEdit5->value(),
      PageSettings{kt::split::pageStyleWord(selectedPageStyle()), BaseUrlEdit->text()});
  saveLosslessSetting(CheckBoxLossless->isChecked());
}

void TForm1::FormClose() { SaveSettings(); }

void TForm1::FormDestroy() {
  // A second save with the same values; a failure was already shown at close.
  try {
    SaveSettings();
  } catch (const std::exception&) {
  }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == Image3 || watched == Panel3) && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    ShowAboutBox();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace kt::app
