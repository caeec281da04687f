// TForm1: creation, closing and the stored settings.
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>
#include <algorithm>
#include <cstddef>
#include <exception>
#include <vector>

#include "app/density_setting.h"
#include "app/gif_compression_setting.h"
#include "app/gif_palette_setting.h"
#include "app/lossless_setting.h"
#include "app/save_in_setting.h"
#include "app/settings.h"
#include "app/ui/messages.h"
#include "app/ui/unit1.h"
#include "app/window_bounds.h"
#include "app/zoom_setting.h"
#include "pages/page_style.h"
#include "split/split_command.h"
#include "workspace/ui/picture_view.h"

namespace kt::app {

namespace {

// The screens' areas without their panels, the primary screen first.
std::vector<QRect> availableScreenAreas() {
  // The order matters: fitWindowBounds falls back to the first entry when the stored window
  // touches no screen. With no screen at all the list is empty, and the bounds are then not
  // fitted.
  std::vector<QRect> areas;
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (primary != nullptr) areas.push_back(primary->availableGeometry());
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen != primary) areas.push_back(screen->availableGeometry());
  }
  return areas;
}

}  // namespace

void TForm1::FormCreate() {
  m_workspace.resetRectangles();
  LoadSettings();
  m_workspace.setStartDir(QDir::currentPath());
  // LoadSettings has already shown the folder through setSaveInFolder, but before the start folder
  // was set. An empty m_saveIn shows the start folder, so the label has to be filled again here.
  ShowSaveIn();
  Label8->setText(verticalHelpText());
  setPageFromCode(0);
  ShowQuality();
}

void TForm1::LoadSettings() {
  const StoredSettings s = kt::app::loadSettings();
  if (!s.applied) return;
  // Bounds that would leave the window out of reach are fitted onto the
  // screen.
  const QRect bounds = fitWindowBounds(
      QPoint(s.left, s.top), QSize(s.width.value_or(width()), s.height.value_or(height())),
      availableScreenAreas());
  resize(bounds.size());
  move(bounds.topLeft());
  SpinEdit5->setValue(clampQuality(s.quality));
  // The box's items hold the style words; an unknown word keeps the first,
  // the Classic page.
  PageStyleBox->setCurrentIndex(std::max(0, PageStyleBox->findData(s.pageStyle)));
  BaseUrlEdit->setText(s.baseUrl);
  QStringList losslessErrors;
  CheckBoxLossless->setChecked(loadLosslessSetting(losslessErrors));
  GifCompressionBox->setCurrentIndex(loadGifLzwSetting(losslessErrors) ? 1 : 0);
  GifPaletteBox->setCurrentIndex(loadGifPaletteSetting(losslessErrors));
  // A size out of range comes to the nearest the box takes; a word the box
  // does not hold keeps the Deep Zoom layout.
  const ZoomSetting zoom = loadZoomSetting(losslessErrors);
  if (zoom.tileSize) ZoomTileBox->setValue(*zoom.tileSize);
  ZoomLayoutBox->setCurrentIndex(std::max(0, ZoomLayoutBox->findData(zoom.layout)));
  DensityBox->setCurrentIndex(loadDensitySetting(losslessErrors) - 1);
  loadAlsoFormats(losslessErrors);
  loadCountSettings(losslessErrors);
  setSaveInFolder(loadSaveInSetting());
  m_maxPixels = s.maxPixels.value_or(0) > 0 ? *s.maxPixels : 0;
  m_maxPieces = s.maxPieces.value_or(0) > 0 ? static_cast<std::size_t>(*s.maxPieces)
                                            : kt::split::kDefaultMaxPieces;
  for (const QString& message : s.errors + losslessErrors) Messages::error(message);
}

void TForm1::SaveSettings() {
  const QPoint pos = this->pos();
  kt::app::saveSettings(
      height(), width(), pos.x(), pos.y(), SpinEdit5->value(),
      PageSettings{kt::pages::pageStyleWord(selectedPageStyle()), BaseUrlEdit->text()});
  saveLosslessSetting(CheckBoxLossless->isChecked());
  saveGifLzwSetting(GifCompressionBox->currentIndex() == 1);
  saveGifPaletteSetting(GifPaletteBox->currentIndex());
  saveZoomSetting(ZoomTileBox->value(), ZoomLayoutBox->currentData().toString());
  saveDensitySetting(DensityBox->currentIndex() + 1);
  saveAlsoFormats();
  saveCountSettings();
  saveSaveInSetting(m_saveIn);
}

void TForm1::FormClose() {
  SaveSettings();
  saveRecentFiles();
}

void TForm1::FormDestroy() {
  // A second save with the same values; a failure was already shown at close.
  try {
    // An exception from SaveSettings also skips the recent files, as both share this try block.
    SaveSettings();
    saveRecentFiles();
  } catch (const std::exception&) {
  }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == Image3 || watched == Panel3) && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    ShowAboutBox();
    return true;
  }
  if ((watched == Panel8 || watched == Image1) && event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    const QPointF offset = watched == Image1 ? QPointF(Image1->pos()) : QPointF();
    return Panel8Wheel(wheel, wheel->position() + offset);
  }
  if (watched == Image1 && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (Image1KeyDown(key->key(), key->modifiers())) return true;
  }
  if (watched == Panel4 && event->type() == QEvent::Resize) placeCounters();
  return QWidget::eventFilter(watched, event);
}

}  // namespace kt::app
