/*
 * Turns the executable's path and the arguments into the windows to create. chooseStart asks
 * chooseWindowSets first and looks at the disk only when that gives nothing, so a switch wins over
 * a file of the same name.
 */
#include "app/run_mode.h"

#include <QFileInfo>

namespace kt::app {

// Leaves letters outside a to z alone, so comparing names and switches does not depend on the
// locale.
QString upperAscii(const QString& text) {
  QString out = text;
  for (QChar& c : out) {
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
  }
  return out;
}

std::vector<WindowSet> chooseWindowSets(const QString& executablePath,
                                        const QStringList& arguments) {
  std::vector<WindowSet> sets;
  const QString path = upperAscii(executablePath);
  const bool noArgs = arguments.isEmpty();
  const bool oneArg = arguments.size() == 1;
  const QString arg = oneArg ? upperAscii(arguments.front()) : QString();
  // The name is looked for anywhere in the path, folders included, so a path holding both names
  // gives Main, then Setup.
  if (noArgs && path.contains(QLatin1String("TILVARA.EXE"))) sets.push_back(WindowSet::Main);
  if (noArgs && path.contains(QLatin1String("SETUP.EXE"))) sets.push_back(WindowSet::Setup);
  if (oneArg && arg == QLatin1String("/R")) sets.push_back(WindowSet::Main);
  if (oneArg && arg == QLatin1String("/S")) sets.push_back(WindowSet::UninstallFirst);
  if (oneArg && arg == QLatin1String("/U")) sets.push_back(WindowSet::UninstallConfirm);
  return sets;
}

Start chooseStart(const QString& executablePath, const QStringList& arguments) {
  Start start;
  start.sets = chooseWindowSets(executablePath, arguments);
  // Only one argument that is no switch can name a file.
  if (!start.sets.empty() || arguments.size() != 1) return start;
  if (!upperAscii(executablePath).contains(QLatin1String("TILVARA.EXE"))) return start;
  const QFileInfo file(arguments.front());
  if (file.isFile()) {
    start.sets.push_back(WindowSet::Main);
    start.file = file.absoluteFilePath();
  } else {
    // A folder ends up here too, since isFile() is false for it. The name stays as it was typed,
    // for the message.
    start.missingFile = arguments.front();
  }
  return start;
}

}  // namespace kt::app
