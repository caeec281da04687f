// Makes the manual's screenshots of the main window: loads a picture, works
// the window with the mouse and keyboard as a user would, and saves the part
// of the screen that the windows cover as a PNG file.
//
// Usage: gui_screenshots main|lines|rects|transparent|output PICTURE OUT.png
// Run it on an X display of its own (tests/tools/screenshots.sh does).

#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <cstdio>

#include "../gui/gui_test_support.h"

namespace {

using namespace kt::test;

constexpr int kLines = 1;
constexpr int kRects = 2;

void pause(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// The equal pieces page with 160 x 120 pieces picked from the lists, the
// picture scrolled down a little.
void mainScene(kt::app::TForm1& form) {
  for (int i = 0; i < 2; ++i) QTest::keyClick(form.ComboBox1, Qt::Key_Up);
  for (int i = 0; i < 3; ++i) QTest::keyClick(form.ComboBox2, Qt::Key_Up);
  form.ScrollBar1->setValue(110);
  form.ScrollBar2->setValue(16);
}

// Three cut lines drawn with the mouse on the lines page.
void linesScene(kt::app::TForm1& form) {
  form.ScrollBar1->setValue(110);
  clickTab(form, kLines);
  QWidget* image = form.Image1;
  drag(image, QPoint(60, 290), QPoint(560, 300), 8);   // horizontal at y = 290
  drag(image, QPoint(214, 130), QPoint(220, 360), 8);  // vertical at x = 214
  drag(image, QPoint(428, 140), QPoint(424, 350), 8);  // vertical at x = 428
}

// Two rectangles, the properties dialog open for the first, and a third
// rectangle in the middle of its drag.
void rectsScene(kt::app::TForm1& form, kt::workspace::TForm2& dialog) {
  form.ScrollBar1->setValue(110);
  form.ScrollBar2->setValue(32);
  clickTab(form, kRects);
  QWidget* image = form.Image1;
  hover(image, QPoint(396, 168));
  drag(image, QPoint(396, 168), QPoint(506, 272), 8);
  hover(image, QPoint(34, 222));
  drag(image, QPoint(34, 222), QPoint(158, 338), 8);

  hover(image, QPoint(450, 220));
  doubleClick(image, QPoint(450, 220));
  dialog.move(632, 250);
  QTest::keyClicks(dialog.Edit1, QStringLiteral("http://www.example.com/sunset.htm"));
  QTest::keyClicks(dialog.Edit3, QStringLiteral("The sun going down"));
  QTest::keyClicks(dialog.Edit2, QStringLiteral("sun-over.jpg"));

  hover(image, QPoint(526, 206));
  press(image, QPoint(526, 206));
  for (int i = 1; i <= 6; ++i) dragTo(image, QPoint(526 + i * 16, 206 + i * 20));
}

// A picture with transparent parts on the lines page: the checkerboard
// shows through, and a cut line stays visible across the transparent pixels.
void transparentScene(kt::app::TForm1& form) {
  clickTab(form, kLines);
  drag(form.Image1, QPoint(20, 150), QPoint(460, 156), 8);
}

// The output options of the newer pages: the responsive page at 2x density,
// GIF pieces with their palette box, AVIF pieces offered as well.
void outputScene(kt::app::TForm1& form) {
  mainScene(form);
  form.PageStyleBox->setCurrentIndex(form.PageStyleBox->findText(QStringLiteral("Responsive")));
  form.DensityBox->setCurrentIndex(1);
  form.RadioButton3->click();
  form.GifPaletteBox->setCurrentIndex(1);
  form.CheckBoxAlsoAvif->setChecked(true);
}

}  // namespace

int main(int argc, char** argv) {
  kt::app::Application app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr,
                 "Usage: gui_screenshots main|lines|rects|transparent|output PICTURE OUT.png\n");
    return 2;
  }
  const QString scene = QString::fromLocal8Bit(argv[1]);
  // Load makes the program's folder current, so the names are made full first.
  const QString picture = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
  const QString out = QFileInfo(QString::fromLocal8Bit(argv[3])).absoluteFilePath();

  TempConfig config;  // the user's own settings stay out of the pictures
  MessageLog messages;
  MainWindows windows;
  kt::app::TForm1& form = windows.form();
  form.move(10, 10);
  DialogAnswers dialogs;
  loadThroughButton(form, dialogs, picture);
  if (form.workspace().picture().isNull() || !messages.boxes.empty()) {
    std::fprintf(stderr, "The picture could not be loaded.\n");
    return 1;
  }

  if (scene == QLatin1String("main")) {
    mainScene(form);
  } else if (scene == QLatin1String("lines")) {
    linesScene(form);
  } else if (scene == QLatin1String("rects")) {
    rectsScene(form, windows.properties());
  } else if (scene == QLatin1String("transparent")) {
    transparentScene(form);
  } else if (scene == QLatin1String("output")) {
    outputScene(form);
  } else {
    std::fprintf(stderr, "Unknown scene %s\n", argv[1]);
    return 2;
  }
  form.activateWindow();
  pause(1500);  // the window manager frames and places the windows

  // The windows with their frames; the screen around them stays transparent.
  QRegion windowsArea(form.frameGeometry());
  if (windows.properties().isVisible()) windowsArea += windows.properties().frameGeometry();
  QScreen* screen = QGuiApplication::primaryScreen();
  windowsArea &= screen->geometry();
  const QRect area = windowsArea.boundingRect();
  const QPixmap grabbed = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
  QImage shot(area.size(), QImage::Format_ARGB32);
  shot.fill(Qt::transparent);
  {
    QPainter painter(&shot);
    painter.setClipRegion(windowsArea.translated(-area.topLeft()));
    painter.drawPixmap(0, 0, grabbed);
  }
  if (!shot.save(out, "PNG")) {
    std::fprintf(stderr, "Cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
