#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace kt::app {

// The file dialogs of the main window. Filters come in the pairs form
// "text|patterns|..."; an empty result means the user cancelled.
struct FileDialogs {
  enum class Kind { OpenPicture, Open, Save, OpenPictures, Folder };

  // The open-picture dialog: default extension "jpg", the file must exist,
  // and a preview of the selected picture.
  static QString openPicture(QWidget* parent, const QString& filter);
  // The same dialog choosing any number of existing pictures; empty when
  // the user cancelled. A test's handler gives them on lines of their own.
  static QStringList openPictures(QWidget* parent, const QString& filter);
  // The cutting files' dialogs. The open dialog does not insist that the
  // file exists; the save dialog does not ask before replacing a file (its
  // caller asks).
  static QString open(QWidget* parent, const QString& title, const QString& filter,
                      const QString& defaultExtension);
  static QString save(QWidget* parent, const QString& title, const QString& filter,
                      const QString& defaultExtension, const QString& proposedName);

  // A folder dialog opened at `start`; the chosen folder's absolute path.
  static QString chooseFolder(QWidget* parent, const QString& title, const QString& start);

  // The folder each kind of file was last chosen in (the picture dialog's,
  // the cutting files' dialogs'); a dialog opens there, or in the current
  // folder while none is known or it has gone. Choosing a file sets it.
  enum class Folder { Pictures, CuttingFiles };
  static QString folder(Folder kind);
  static void setFolder(Folder kind, const QString& folder);

  // Tests answer the dialogs instead of a user (an empty handler restores
  // them). The handler gets the kind, the title and the filter.
  using Handler = std::function<QString(Kind, const QString& title, const QString& filter)>;
  static void setHandler(Handler handler);
  // The name the save dialog proposed when it last opened, for the tests
  // that answer it unseen.
  static QString lastProposedName();
};

}  // namespace kt::app
