#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace kt::setup {

// Starts a program on its own, with its arguments as separate words, in the
// given working folder (empty: the current one), and returns whether it
// started. The installer and uninstaller take one of these so that tests can
// watch what would be started instead of starting it.
using ProcessStarter = std::function<bool(const QString& program, const QStringList& arguments,
                                          const QString& workingFolder)>;

// The real starter: the program runs detached and outlives this process.
bool startDetachedProcess(const QString& program, const QStringList& arguments,
                          const QString& workingFolder);

}  // namespace kt::setup
