// Sets up one scene of the program for a screenshot of the manual and keeps
// it on screen until it is ended. When the scene is ready it prints the
// screen rectangle to photograph, "shot X Y WIDTH HEIGHT", on a line of its
// own. Used by tools/manual-screenshots.sh.
//
//   manual_shots SCENE PICTURE
//
// Scenes: start, equal, count, lines, rects, snap, load-options, formats,
// properties, question, about, destination.

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTimer>
#include <cstdio>
#include <vector>

#include "app/run_mode.h"
#include "app/ui/unit1.h"
#include "app/ui/window_sets.h"
#include "split/split_command.h"
#include "workspace/ui/picture_view.h"
#include "workspace/ui/url.h"

namespace {

using kt::app::TForm1;

void mouse(QWidget* view, QEvent::Type type, QPoint at, Qt::MouseButton button,
           Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(at), QPointF(view->mapToGlobal(at)), button, held,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(view, &event);
}

// A drag with the left button, in a few steps, after a hover at the start
// (the rectangles page chooses what a press does by the last hover).
void drag(QWidget* view, QPoint from, QPoint to) {
  mouse(view, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
  mouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  constexpr int kSteps = 4;
  for (int i = 1; i <= kSteps; ++i) {
    mouse(view, QEvent::MouseMove, from + (to - from) * i / kSteps, Qt::NoButton, Qt::LeftButton);
  }
  mouse(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// Makes a page active as a click on its tab does, with the page-change steps.
void choosePage(TForm1* form, int index) { form->PageControl1->setCurrentIndex(index); }

void drawLines(TForm1* form) {
  choosePage(form, 1);
  QWidget* view = form->Image1;
  drag(view, {150, 100}, {330, 108});  // mostly sideways: a horizontal line at y 100
  drag(view, {60, 190}, {300, 200});
  drag(view, {200, 40}, {206, 220});  // mostly downwards: a vertical line at x 200
  drag(view, {410, 30}, {415, 160});
}

// A third rectangle drawn between two others, the button still held: its
// moving corner is pulled onto the second one's left edge and the first
// one's bottom edge, and the guides show.
void snapScene(TForm1* form) {
  choosePage(form, 2);
  QWidget* view = form->Image1;
  drag(view, {60, 40}, {250, 150});
  drag(view, {400, 40}, {560, 100});
  mouse(view, QEvent::MouseMove, {254, 110}, Qt::NoButton, Qt::NoButton);
  mouse(view, QEvent::MouseButtonPress, {254, 110}, Qt::LeftButton, Qt::LeftButton);
  mouse(view, QEvent::MouseMove, {330, 130}, Qt::NoButton, Qt::LeftButton);
  mouse(view, QEvent::MouseMove, {396, 146}, Qt::NoButton, Qt::LeftButton);
}

void drawRectangles(TForm1* form) {
  choosePage(form, 2);
  QWidget* view = form->Image1;
  drag(view, {400, 170}, {500, 258});  // the sun
  drag(view, {30, 40}, {250, 130});    // a piece of sky
}

QWidget* scene(const QString& name, const QString& picture, std::vector<QWidget*>& windows) {
  if (name == QLatin1String("destination")) {
    kt::app::createWindowSet(kt::app::WindowSet::Setup, windows);
    QWidget* page = windows.at(1);
    page->move(40, 40);
    page->show();
    return page;
  }
  kt::app::createWindowSet(kt::app::WindowSet::Main, windows);
  auto* form = qobject_cast<TForm1*>(windows.at(0));
  form->move(40, 40);
  form->show();
  // The Save in row names a typical start folder, not the shots' work folder.
  form->workspace().setStartDir(QStringLiteral("/home/anna/Pictures"));
  form->ShowSaveIn();
  if (name == QLatin1String("start")) return form;  // the window before a picture is loaded
  form->LoadPicture(picture);
  form->setZoom(1.0, QPointF(0, 0));  // the manual shows the picture at its true size
  if (name == QLatin1String("equal")) {
    form->ComboBox1->setCurrentIndex(form->ComboBox1->findText(QStringLiteral("160")));
    form->ComboBox1Change();
    form->ComboBox2->setCurrentIndex(form->ComboBox2->findText(QStringLiteral("120")));
    form->ComboBox2Change();
  } else if (name == QLatin1String("count")) {
    form->CheckBoxByCount->setChecked(true);
    form->SpinColumns->setValue(4);
    form->SpinRows->setValue(3);
    form->CountChange();
  } else if (name == QLatin1String("lines")) {
    drawLines(form);
  } else if (name == QLatin1String("snap")) {
    snapScene(form);
  } else if (name == QLatin1String("load-options")) {
    // The Load button's right-click menu, below the button and inside the
    // window, which the shot is cut to.
    QTimer::singleShot(300, form, [form] {
      QMenu* menu = form->LoadOptionsMenu;
      const QPoint at(form->Button1->width() - menu->sizeHint().width(), form->Button1->height());
      menu->popup(form->Button1->mapToGlobal(at));
    });
  } else if (name == QLatin1String("formats")) {
    // WebP pieces, lossless, for an e-mail page.
    for (QRadioButton* button : form->findChildren<QRadioButton*>()) {
      if (button->text() == QLatin1String("&WebP")) button->click();
    }
    form->CheckBoxLossless->setChecked(true);
    form->PageStyleBox->setCurrentIndex(form->PageStyleBox->findText(QStringLiteral("E-mail")));
    form->BaseUrlEdit->setText(QStringLiteral("https://example.com/mail/"));
  } else if (name == QLatin1String("rects")) {
    drawRectangles(form);
  } else if (name == QLatin1String("properties")) {
    drawRectangles(form);
    QWidget* view = form->Image1;
    mouse(view, QEvent::MouseMove, {450, 210}, Qt::NoButton, Qt::NoButton);
    mouse(view, QEvent::MouseButtonDblClick, {450, 210}, Qt::LeftButton, Qt::LeftButton);
    mouse(view, QEvent::MouseButtonRelease, {450, 210}, Qt::LeftButton, Qt::NoButton);
    auto* dialog = qobject_cast<kt::workspace::TForm2*>(windows.at(2));
    dialog->Edit1->setText(QStringLiteral("sunset.htm"));
    dialog->Edit3->setText(QStringLiteral("The sunset in full"));
    dialog->Edit2->setText(QStringLiteral("sun-over.jpg"));
    return dialog;
  } else if (name == QLatin1String("question")) {
    auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Korvo Tilvara"),
                                kt::split::previewQuestion(QStringLiteral("/home/anna/pictures"),
                                                           form->workspace().pictureName()),
                                QMessageBox::Yes | QMessageBox::No);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
    box->move(40, 40);
    return box;
  } else if (name == QLatin1String("about")) {
    QWidget* about = windows.at(1);
    about->show();
    about->move(40, 40);
    return about;
  }
  return form;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: manual_shots SCENE PICTURE\n");
    return 2;
  }
  std::vector<QWidget*> windows;
  QWidget* shown = scene(args.at(1), args.at(2), windows);
  // Give the windows time to be mapped and painted before they are photographed.
  QTimer::singleShot(1500, [shown] {
    const QRect r = shown->frameGeometry();
    std::printf("shot %d %d %d %d\n", r.x(), r.y(), r.width(), r.height());
    std::fflush(stdout);
  });
  const int rc = app.exec();
  for (QWidget* w : windows) delete w;
  return rc;
}
