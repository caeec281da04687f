#pragma once

#include <QTextBrowser>
#include <QWidget>

namespace kt::app {

// Shows the manual "tilvara.hlp" (an HTML file beside the program) at a
// help context; context 1 is its first section.
class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  // Opens the manual at the context; a missing manual shows a short note
  // naming the file that was looked for.
  void showContext(int context);

  // The manual's path: tilvara.hlp in the program's folder, unless a test
  // has pointed it elsewhere with setHelpFile (an empty path restores it).
  static QString helpFile();
  static void setHelpFile(const QString& file);
  QTextBrowser* browser() const { return m_browser; }

 private:
  QTextBrowser* m_browser;
};

// F1 in the window opens the manual at the context.
void installHelp(QWidget* window, int context);

}  // namespace kt::app
