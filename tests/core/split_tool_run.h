#pragma once

// tilvara-split run as a user runs it, for the tests of the command line.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace kt::test {

struct ToolRun {
  int code = -1;
  QString out;
  QString err;
};

inline ToolRun runSplitTool(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(KT_TILVARA_SPLIT), args);
  p.waitForFinished(120000);
  return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
          QString::fromLocal8Bit(p.readAllStandardError())};
}

}  // namespace kt::test
