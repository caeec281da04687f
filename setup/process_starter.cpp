/*
 * Uses QProcess's static startDetached, so no QProcess object has to outlive the call.
 */
#include "setup/process_starter.h"

#include <QProcess>

namespace kt::setup {

bool startDetachedProcess(const QString& program, const QStringList& arguments,
                          const QString& workingFolder) {
  return QProcess::startDetached(program, arguments, workingFolder);
}

}  // namespace kt::setup
