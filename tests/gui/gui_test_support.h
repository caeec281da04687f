#pragma once

// Helpers shared by the form tests: a settings folder per test, the main
// mode's windows as start-up makes them, answers for the message boxes and
// file dialogs (all four together in a WindowSession), the mouse on the
// picture, and test pictures.

#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLine>
#include <QMouseEvent>
#include <QString>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "app/run_mode.h"
#include "app/ui/application.h"
#include "app/ui/file_dialogs.h"
#include "app/ui/messages.h"
#include "app/ui/unit1.h"
#include "app/ui/window_sets.h"
#include "tests/core/picture_images.h"
#include "workspace/ui/picture_view.h"
#include "workspace/ui/url.h"

namespace kt::test {

// Points XDG_CONFIG_HOME at a fresh temporary folder while it lives, so the
// settings store starts empty and no test sees another's files.
class TempConfig {
 public:
  TempConfig() : m_wasSet(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
    m_old = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
  }
  ~TempConfig() {
    if (m_wasSet) {
      qputenv("XDG_CONFIG_HOME", m_old);
    } else {
      qunsetenv("XDG_CONFIG_HOME");
    }
  }
  TempConfig(const TempConfig&) = delete;
  TempConfig& operator=(const TempConfig&) = delete;

 private:
  QTemporaryDir m_dir;
  bool m_wasSet;
  QByteArray m_old;
};

// The main mode's windows (main window, about box, properties dialog),
// created and wired as start-up does; the main window is shown.
class MainWindows {
 public:
  MainWindows() {
    kt::app::createWindowSet(kt::app::WindowSet::Main, m_windows);
    form().show();
    if (!QTest::qWaitForWindowExposed(&form())) qWarning("the main window was not shown");
  }
  ~MainWindows() {
    for (QWidget* w : m_windows) delete w;
  }
  MainWindows(const MainWindows&) = delete;
  MainWindows& operator=(const MainWindows&) = delete;

  kt::app::TForm1& form() const { return *static_cast<kt::app::TForm1*>(m_windows.at(0)); }
  QWidget& about() const { return *m_windows.at(1); }
  kt::workspace::TForm2& properties() const {
    return *static_cast<kt::workspace::TForm2*>(m_windows.at(2));
  }

 private:
  std::vector<QWidget*> m_windows;
};

// Records every message box instead of showing it, and answers it: a
// question with the next of `answers`, else with the session's answer.
class MessageLog {
 public:
  struct Box {
    kt::app::Messages::Kind kind;
    QString text;
  };
  explicit MessageLog(kt::app::Messages::Answer answer = kt::app::Messages::Answer::No) {
    kt::app::Messages::setHandler(
        [this, answer](kt::app::Messages::Kind kind, const QString& text, bool yesNo) {
          boxes.push_back({kind, text});
          if (!yesNo) return kt::app::Messages::Answer::Ok;
          if (answers.empty()) return answer;
          const kt::app::Messages::Answer next = answers.front();
          answers.pop_front();
          return next;
        });
  }
  ~MessageLog() { kt::app::Messages::setHandler({}); }
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;

  QStringList texts() const {
    QStringList all;
    for (const Box& b : boxes) all << b.text;
    return all;
  }

  std::vector<Box> boxes;
  std::deque<kt::app::Messages::Answer> answers;
};

// Answers the file dialogs in turn from a queue of names (an empty name
// cancels) and records what each dialog was asked for.
class DialogAnswers {
 public:
  struct Asked {
    kt::app::FileDialogs::Kind kind;
    QString title;
    QString filter;
  };
  DialogAnswers() {
    kt::app::FileDialogs::setHandler(
        [this](kt::app::FileDialogs::Kind kind, const QString& title, const QString& filter) {
          asked.push_back({kind, title, filter});
          if (answers.empty()) return QString();
          QString answer = answers.front();
          answers.pop_front();
          return answer;
        });
  }
  ~DialogAnswers() { kt::app::FileDialogs::setHandler({}); }
  DialogAnswers(const DialogAnswers&) = delete;
  DialogAnswers& operator=(const DialogAnswers&) = delete;

  std::deque<QString> answers;
  std::vector<Asked> asked;
};

// What a form test function works with: a settings folder of its own, the
// main mode's windows, the file dialogs answered from a queue and the
// message boxes recorded (their questions answered with `answer`). They
// are undone in the reverse order.
class WindowSession {
 public:
  explicit WindowSession(kt::app::Messages::Answer answer = kt::app::Messages::Answer::No)
      : m_windows(std::make_unique<MainWindows>()), messages(answer) {}
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;

  kt::app::TForm1& form() const { return m_windows->form(); }
  MainWindows& windows() const { return *m_windows; }
  // Makes the folder and gives it to the window as its start folder, where
  // its splits go.
  void startIn(const QString& folder) const {
    QDir().mkpath(folder);
    form().workspace().setStartDir(folder);
  }
  // Closes the main window and opens the windows again, as the next start
  // of the program does: what the settings keep is there.
  void restart() {
    form().close();
    m_windows = std::make_unique<MainWindows>();
  }

 private:
  TempConfig m_config;
  std::unique_ptr<MainWindows> m_windows;

 public:
  DialogAnswers dialogs;
  MessageLog messages;
};

// The mouse on a widget, in its own coordinates. Moves are sent as the
// window system sends them, with the buttons held.
inline void sendMouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button,
                      Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}
inline void hover(QWidget* w, QPoint p) {
  sendMouse(w, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
}
inline void press(QWidget* w, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
  sendMouse(w, QEvent::MouseButtonPress, p, button, button);
}
inline void dragTo(QWidget* w, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
  sendMouse(w, QEvent::MouseMove, p, Qt::NoButton, button);
}
inline void release(QWidget* w, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
  sendMouse(w, QEvent::MouseButtonRelease, p, button, Qt::NoButton);
}
// A press, moves along the way in a few steps, and the release at the end.
inline void drag(QWidget* w, QPoint from, QPoint to, int steps = 4) {
  press(w, from);
  for (int i = 1; i <= steps; ++i) dragTo(w, from + (to - from) * i / steps);
  release(w, to);
}
// A double click as the window system delivers it: press, release, double
// click, release.
inline void doubleClick(QWidget* w, QPoint p) {
  press(w, p);
  release(w, p);
  sendMouse(w, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
  release(w, p);
}

// A picture whose neighbouring pixels all differ, so that any mark, shift or
// lost row shows in a comparison.
inline QImage patternPicture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      row[x] = qRgb((x * 7 + y * 3) & 0xFF, (x * 5 + y * 11) & 0xFF, (x + y * 13) & 0xFF);
    }
  }
  return image;
}

// Saves the picture as a 24-bit Windows bitmap in the folder; returns its path.
inline QString writeBmp(const QTemporaryDir& dir, const QString& name, const QImage& image) {
  const QString path = dir.filePath(name);
  if (!image.convertToFormat(QImage::Format_RGB888).save(path, "BMP")) return QString();
  return path;
}

inline QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return QString();
  return path;
}

inline QByteArray readFile(const QString& path) {
  QFile in(path);
  return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Clicks a button whose handler is expected to fail: the error leaves the
// handler, the error box shows it, and the click counts as not taken.
inline void clickFailing(QAbstractButton* button) {
  QTest::ignoreMessage(QtWarningMsg,
                       "Mouse event \"MouseRelease\" not accepted by receiving widget");
  QTest::mouseClick(button, Qt::LeftButton);
}

// Loads the picture through the Load button, answering its dialog, and
// shows it at 100 % (a picture larger than the view opens fitted), so that
// positions on Image1 are picture pixels.
inline void loadThroughButton(kt::app::TForm1& form, DialogAnswers& dialogs, const QString& path) {
  dialogs.answers.push_back(path);
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  form.setZoom(1.0, QPointF(0, 0));
}

// The first pixel where two pictures differ, as text, or empty when equal.
inline QString firstDifference(const QImage& got, const QImage& want) {
  if (got.size() != want.size()) {
    return QStringLiteral("size %1x%2 instead of %3x%4")
        .arg(got.width())
        .arg(got.height())
        .arg(want.width())
        .arg(want.height());
  }
  const QImage a = got.convertToFormat(QImage::Format_RGB32);
  const QImage b = want.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) {
        return QStringLiteral("pixel (%1,%2): %3 instead of %4")
            .arg(x)
            .arg(y)
            .arg(a.pixel(x, y) & 0xFFFFFF, 6, 16, QLatin1Char('0'))
            .arg(b.pixel(x, y) & 0xFFFFFF, 6, 16, QLatin1Char('0'));
      }
    }
  }
  return QString();
}

// Of a Picture and a QImage, in either order, or of two Pictures.
template <typename Got, typename Want>
QString firstDifference(const Got& got, const Want& want) {
  return firstDifference(toImage(got), toImage(want));
}

// Marks as the tests expect them: horizontal or vertical segments, both
// ends included, clipped to the picture.
using Segments = std::vector<QLine>;

template <typename Image>
Segments horizontalLine(const Image& picture, int y) {
  return {QLine(0, y, picture.width() - 1, y)};
}
template <typename Image>
Segments verticalLine(const Image& picture, int x) {
  return {QLine(x, 0, x, picture.height() - 1)};
}
inline Segments outline(int x1, int y1, int x2, int y2) {
  return {QLine(x1, y1, x2, y1), QLine(x2, y1, x2, y2), QLine(x1, y2, x2, y2),
          QLine(x1, y1, x1, y2)};
}
inline Segments operator+(Segments a, const Segments& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline bool onSegment(const QLine& s, int x, int y) {
  return std::min(s.x1(), s.x2()) <= x && x <= std::max(s.x1(), s.x2()) &&
         std::min(s.y1(), s.y2()) <= y && y <= std::max(s.y1(), s.y2());
}

// Empty when the picture differs from the original exactly along the marks:
// no changed pixel off them, and changed pixels on each of them (the pen is
// dashed, so not every pixel of a mark changes).
inline QString marksCheck(const QImage& got, const QImage& original, const Segments& marks) {
  if (got.size() != original.size()) return QStringLiteral("the picture changed size");
  std::vector<int> changedOn(marks.size(), 0);
  for (int y = 0; y < got.height(); ++y) {
    for (int x = 0; x < got.width(); ++x) {
      if (got.pixel(x, y) == original.pixel(x, y)) continue;
      bool on = false;
      for (size_t i = 0; i < marks.size(); ++i) {
        if (onSegment(marks[i], x, y)) {
          on = true;
          ++changedOn[i];
        }
      }
      if (!on) return QStringLiteral("pixel (%1,%2) changed off the marks").arg(x).arg(y);
    }
  }
  const QRect inPicture = got.rect();
  for (size_t i = 0; i < marks.size(); ++i) {
    // A mark wholly off the picture (a rectangle may reach beyond it) leaves
    // nothing to see.
    const QRect span = QRect(marks[i].p1(), marks[i].p2()).normalized();
    if (changedOn[i] == 0 && span.intersects(inPicture)) {
      const QLine& s = marks[i];
      return QStringLiteral("no mark from (%1,%2) to (%3,%4)")
          .arg(s.x1())
          .arg(s.y1())
          .arg(s.x2())
          .arg(s.y2());
    }
  }
  return QString();
}
template <typename Got, typename Original>
QString marksCheck(const Got& got, const Original& original, const Segments& marks) {
  return marksCheck(toImage(got), toImage(original), marks);
}

// Switches the layout page as the user does, by clicking its tab.
inline void clickTab(kt::app::TForm1& form, int index) {
  QTabBar* bar = form.PageControl1->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
}

}  // namespace kt::test

// The test program runs on the application object of the program itself, so
// an exception that leaves a handler reaches the error box as it would for
// a user.
#define KT_GUI_TEST_MAIN(TestClass)         \
  int main(int argc, char** argv) {         \
    kt::app::Application app(argc, argv);   \
    TestClass test;                         \
    return QTest::qExec(&test, argc, argv); \
  }
