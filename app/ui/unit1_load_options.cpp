// TForm1: the Load button's menu of how pictures load.
#include <QAction>
#include <QMenu>

#include "app/picture_settings.h"
#include "app/ui/messages.h"
#include "app/ui/unit1.h"

namespace kt::app {

void TForm1::buildLoadOptions() {
  LoadOptionsMenu = new QMenu(this);
  OrientAction = LoadOptionsMenu->addAction(QStringLiteral("Turn photos &upright (EXIF)"));
  ConvertColorsAction =
      LoadOptionsMenu->addAction(QStringLiteral("Convert &colour profiles to sRGB"));
  const PictureSettings stored = loadPictureSettings();
  for (QAction* action : {OrientAction, ConvertColorsAction}) {
    action->setCheckable(true);
    // Set before toggled is connected, so showing the stored choice does not write it back.
    action->setChecked(action == OrientAction ? stored.orient : stored.convertColors);
    // Either action saves both choices, since the settings are stored as one record.
    connect(action, &QAction::toggled, this, [this] {
      PictureSettings settings;
      settings.orient = OrientAction->isChecked();
      settings.convertColors = ConvertColorsAction->isChecked();
      savePictureSettings(settings);
    });
  }
  for (const QString& message : stored.errors) Messages::error(message);
  // Without this policy Qt does not send customContextMenuRequested; an ordinary click still
  // loads.
  Button1->setContextMenuPolicy(Qt::CustomContextMenu);
  // The signal gives the point in the button's coordinates, but popup needs it on the screen.
  connect(Button1, &QPushButton::customContextMenuRequested, this,
          [this](const QPoint& at) { LoadOptionsMenu->popup(Button1->mapToGlobal(at)); });
}

// Reads the menu actions, not the stored settings, so buildLoadOptions must have run first.
kt::picture::AdjustOptions TForm1::adjustOptions() const {
  kt::picture::AdjustOptions options;
  options.orient = OrientAction->isChecked();
  options.convertColors = ConvertColorsAction->isChecked();
  return options;
}

}  // namespace kt::app
