/*
 * Loads the manual from disk into a text browser and scrolls to the section asked for. installHelp
 * ties F1 in a window to one shared HelpWindow, whose showContext asks helpFile for the path,
 * reads the file and brings the window forward. The path override is a function-level static that
 * setHelpFile writes and helpFile reads at every request.
 */
#include "app/ui/help_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QShortcut>
#include <QVBoxLayout>

namespace kt::app {

namespace {
QString& helpFileOverride() {
  static QString file;
  return file;
}

// Created at the first F1 press and kept from then on; it has no parent, so deleting the window
// that asked for help leaves it alone.
HelpWindow* sharedHelpWindow() {
  static HelpWindow* window = nullptr;
  if (window == nullptr) window = new HelpWindow;
  return window;
}
}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(QStringLiteral("Korvo Tilvara Help"));
  resize(700, 600);
  m_browser = new QTextBrowser(this);
  m_browser->setOpenExternalLinks(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_browser);
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void HelpWindow::setHelpFile(const QString& file) { helpFileOverride() = file; }

QString HelpWindow::helpFile() {
  if (!helpFileOverride().isEmpty()) return helpFileOverride();
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tilvara.hlp"));
}

void HelpWindow::showContext(int context) {
  const QString file = helpFile();
  QFile f(file);
  if (f.open(QIODevice::ReadOnly)) {
    m_browser->setSearchPaths({QFileInfo(file).absolutePath()});
    m_browser->setHtml(QString::fromUtf8(f.readAll()));
    // The anchor is looked up in the loaded document, so this must follow setHtml.
    m_browser->scrollToAnchor(QStringLiteral("context-%1").arg(context));
  } else {
    m_browser->setPlainText(QStringLiteral("The help file %1 was not found.").arg(file));
  }
  show();
  raise();
  activateWindow();
}

void installHelp(QWidget* window, int context) {
  auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F1), window);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, window,
                   [context] { sharedHelpWindow()->showContext(context); });
}

}  // namespace kt::app
