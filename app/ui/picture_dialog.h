#pragma once

#include <QString>
#include <QWidget>

namespace kt::app {

// The open-picture dialog: the picture filter, default extension "jpg", the
// file must exist, and a preview of the selected picture. Returns the chosen
// file, or an empty text when the user cancels.
QString choosePictureFile(QWidget* parent);

// Tests answer the dialog instead of a user: the handler gets the dialog's
// filter and returns the file to choose (empty to cancel).
void setPictureFileChooser(QString (*chooser)(const QString& filter));

}  // namespace kt::app
