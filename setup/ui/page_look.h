#pragma once

#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>

namespace kt::setup {

// The look that the installer and uninstaller windows share.

// "MS Sans Serif", 8 points, for every window (the desktop substitutes a
// similar face where it is missing).
QFont formFont();
// The big page titles: "Arial" bold italic, 27 pixels high, or a little
// smaller where the desktop's substitute for Arial is too wide for maxWidth.
QLabel* makeTitle(const QString& text, int maxWidth, QWidget* parent);
// The 32-by-32 icon at the top left of each wizard page: a picture cut
// into four pieces.
QLabel* makePageIcon(QWidget* parent);
// A wrapped label, centred or not.
QLabel* makeText(const QString& text, bool centred, QWidget* parent);
// Sets up a top-level window of a fixed size with its caption.
void setUpWindow(QWidget* window, const QString& caption, int width, int height);
// Places the window in the middle of its screen.
void centreOnScreen(QWidget* window);

// Asks "Do you want to abort this installation?"; true on Yes.
bool confirmAbort(QWidget* parent);
// Ends the installer or uninstaller.
void endProgram();

}  // namespace kt::setup
