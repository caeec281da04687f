/*
 * Holds the widgets and window handling that the setup and uninstall pages have in common, so that
 * they look and end alike. Page constructors call setUpWindow first and then add labels from the
 * make functions, whose parent owns them; the pages call centreOnScreen from their show events.
 */
#include "setup/ui/page_look.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace kt::setup {

QFont formFont() {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPointSize(8);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

QLabel* makeTitle(const QString& text, int maxWidth, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font(QStringLiteral("Arial"));
  font.setStyleHint(QFont::SansSerif);
  font.setBold(true);
  font.setItalic(true);
  // Tries 27 pixels first and goes down one at a time until the text fits. For a 370-wide page
  // maxWidth is 300. If even 16 pixels is too wide, the title keeps that size.
  for (int pixels = 27; pixels >= 16; --pixels) {
    font.setPixelSize(pixels);
    if (QFontMetrics(font).horizontalAdvance(text) <= maxWidth) break;
  }
  label->setFont(font);
  return label;
}

QLabel* makePageIcon(QWidget* parent) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  const QColor colours[] = {QColor(0, 90, 170), QColor(230, 160, 0), QColor(0, 150, 80),
                            QColor(200, 40, 40)};
  for (int i = 0; i < 4; ++i) {
    // Squares of 15 at offsets 0 and 17 leave a gap of 2 and fill the 32 pixels: for i = 3 both
    // offsets are 17, and 17 + 15 = 32.
    painter.fillRect((i % 2) * 17, (i / 2) * 17, 15, 15, colours[i]);
  }
  painter.end();
  auto* label = new QLabel(parent);
  label->setPixmap(pixmap);
  label->setFixedSize(32, 32);
  return label;
}

QLabel* makeText(const QString& text, bool centred, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  // Plain text shows characters such as "<" and "&" in a message as they are.
  label->setTextFormat(Qt::PlainText);
  if (centred) label->setAlignment(Qt::AlignCenter);
  return label;
}

void setUpWindow(QWidget* window, const QString& caption, int width, int height) {
  window->setWindowTitle(caption);
  window->setFont(formFont());
  window->setFixedSize(width, height);
}

void centreOnScreen(QWidget* window) {
  if (const QScreen* screen = window->screen()) {
    const QRect area = screen->availableGeometry();
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
  }
}

bool confirmAbort(QWidget* parent) {
  return QMessageBox::question(parent, QStringLiteral("Confirm"),
                               QStringLiteral("Do you want to abort this installation?"),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// quit sends aboutToQuit, on which setup_windows.cpp relies to delete the temporary copy.
void endProgram() { QCoreApplication::quit(); }

}  // namespace kt::setup
