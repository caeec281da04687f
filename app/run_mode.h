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

// Upper-cases the letters a to z only.
QString upperAscii(const QString& text);

}  // namespace kt::app
