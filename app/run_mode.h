#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace kt::app {

// The window sets that start-up can create, in the order of their tests.
enum class WindowSet { Main, Setup, UninstallFirst, UninstallConfirm };

// Decides which window sets a start creates from the executable's own path
// and the command-line arguments (those after the executable). The five
// tests are independent; each one that holds adds its set, in test order.
// An empty result means the program ends at once without showing anything.
std::vector<WindowSet> chooseWindowSets(const QString& executablePath,
                                        const QStringList& arguments);

// A start that opens a file: one argument naming an existing file (a
// picture or a cutting file, as a file manager or a desktop entry's %f hands
// it over), under an executable whose name starts the main window without
// arguments. The three switches keep their meaning whatever file carries
// their name, and every other start is decided by chooseWindowSets alone.
struct Start {
  std::vector<WindowSet> sets;
  // The file to open in the main window, absolute; empty when none.
  QString file;
  // The one argument when it is neither a switch nor an existing file under
  // that name: nothing starts, and the front may say why.
  QString missingFile;
};
Start chooseStart(const QString& executablePath, const QStringList& arguments);

// Upper-cases the letters a to z only.
QString upperAscii(const QString& text);

}  // namespace kt::app
