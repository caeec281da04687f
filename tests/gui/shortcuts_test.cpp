// The window's keyboard shortcuts, each doing what its button does, and the
// properties dialog's Enter, Cancel and Esc.

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include "gui_test_support.h"

using namespace kt::test;
using kt::app::FileDialogs;

namespace {

// Page numbers in PageControl1; page 0 is the equal pieces page.
constexpr int kLines = 1;
constexpr int kRects = 2;

}  // namespace

// Sends real key events to the window of a fresh session, then reads the effect from the
// workspace, the list of dialogs asked and the message boxes shown. Dialog answers are queued
// before the key that opens the dialog.
class ShortcutsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void ctrlOLoads();
  void ctrlEnterSplits();
  void ctrlZUndoesOnTheActivePage();
  void cuttingFileShortcutsOfTheActivePage_data();
  void cuttingFileShortcutsOfTheActivePage();
  void propertiesDialogKeys();
  void altLettersAreUniqueOnEveryPage();

 private:
  kt::app::TForm1& form() { return m_session->form(); }
  QWidget* image() { return form().Image1; }
  // The key goes to the form itself and not to a control on it. The extra modifiers cover
  // Ctrl+Shift+O and the Enter of the keypad.
  void ctrl(Qt::Key k, Qt::KeyboardModifiers more = Qt::NoModifier) {
    QTest::keyClick(&form(), k, Qt::ControlModifier | more);
  }
  // Loads through the button and its dialog, so it adds one entry to dialogs.asked; tests that
  // count dialogs start from 1 after it. Drag positions must stay within the 120 x 90 picture.
  void loadPicture() {
    loadThroughButton(form(), m_session->dialogs,
                      writeBmp(m_dir, QStringLiteral("pic.bmp"), patternPicture(120, 90)));
  }

  // Lives as long as the test object, so files written by one test are still there for the next;
  // only the session is renewed.
  QTemporaryDir m_dir;
  std::unique_ptr<WindowSession> m_session;
};

// Shortcuts work only in the active window, so a test must not send keys before the window system
// has activated this one.
void ShortcutsTest::init() {
  m_session = std::make_unique<WindowSession>();
  form().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&form()));
}

void ShortcutsTest::cleanup() { m_session.reset(); }

void ShortcutsTest::ctrlOLoads() {
  // The picture's size, 60 x 40, differs from the one loadPicture uses, and it is how the test
  // knows the file was really loaded.
  m_session->dialogs.answers.push_back(
      writeBmp(m_dir, QStringLiteral("a.bmp"), patternPicture(60, 40)));
  ctrl(Qt::Key_O);
  QCOMPARE(m_session->dialogs.asked.size(), size_t{1});
  QCOMPARE(m_session->dialogs.asked.at(0).kind, FileDialogs::Kind::OpenPicture);
  QCOMPARE(form().workspace().picture().size(), QSize(60, 40));
  QVERIFY(form().Button2->isVisible());
}

void ShortcutsTest::ctrlEnterSplits() {
  // Without a picture there is no Split to press.
  ctrl(Qt::Key_Return);
  QVERIFY(m_session->messages.boxes.empty());

  loadPicture();
  // The split goes to a folder named after the picture, here out/pic for pic.bmp.
  m_session->startIn(m_dir.filePath(QStringLiteral("out")));
  ctrl(Qt::Key_Return);
  QVERIFY(QFileInfo(m_dir.filePath(QStringLiteral("out/pic/pic.htm"))).isFile());
  QCOMPARE(m_session->messages.boxes.size(), size_t{1});
  QVERIFY(m_session->messages.texts().at(0).startsWith(
      QStringLiteral("All pieces of image was saved")));
  // The keypad's Enter as well.
  ctrl(Qt::Key_Enter, Qt::KeypadModifier);
  // The count rises from 1 to 2, so the second press acted once; which message it brought is not
  // checked here.
  QCOMPARE(m_session->messages.boxes.size(), size_t{2});
}

void ShortcutsTest::ctrlZUndoesOnTheActivePage() {
  loadPicture();
  clickTab(form(), kLines);
  // The first drag goes 50 across and 2 down and is stored as "x30", after the height 30 where it
  // began. The second goes 1 across and 30 down. Undo must take away the second and leave "x30".
  drag(image(), QPoint(40, 30), QPoint(90, 32));
  drag(image(), QPoint(60, 50), QPoint(61, 80));
  QCOMPARE(form().workspace().lines().store().size(), 2);
  ctrl(Qt::Key_Z);
  QCOMPARE(form().workspace().lines().store(), QStringList{QStringLiteral("x30")});

  clickTab(form(), kRects);
  hover(image(), QPoint(10, 10));
  drag(image(), QPoint(10, 10), QPoint(50, 40));
  hover(image(), QPoint(60, 50));
  drag(image(), QPoint(60, 50), QPoint(100, 80));
  QCOMPARE(form().workspace().rects().RectCount(), 2);
  // The last rectangle goes, 2 to 1, while the lines store keeps the single entry left by the
  // earlier undo.
  ctrl(Qt::Key_Z);
  QCOMPARE(form().workspace().rects().RectCount(), 1);
  // The lines page's store is not touched from the rectangles page.
  QCOMPARE(form().workspace().lines().store().size(), 1);

  // On the equal pieces page nothing happens; with Undo disabled neither.
  clickTab(form(), 0);
  // Page 0 has nothing to undo, and the key must not reach the rectangles page that was active
  // just before.
  ctrl(Qt::Key_Z);
  QCOMPARE(form().workspace().rects().RectCount(), 1);
  clickTab(form(), kLines);
  ctrl(Qt::Key_Z);
  // The last line is gone and Button4 is disabled with it, so the press below has to do nothing,
  // not even show a message.
  QVERIFY(form().workspace().lines().store().isEmpty());
  QVERIFY(!form().Button4->isEnabled());
  ctrl(Qt::Key_Z);
  QVERIFY(form().workspace().lines().store().isEmpty());
  QVERIFY(m_session->messages.boxes.empty());
}

// Both rows run the same steps; the page decides how the cut is drawn and which load button is
// used.
void ShortcutsTest::cuttingFileShortcutsOfTheActivePage_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<QString>("file");
  QTest::newRow("lines") << kLines << QStringLiteral("cut.tvl");
  QTest::newRow("rectangles") << kRects << QStringLiteral("cut.tvr");
}

void ShortcutsTest::cuttingFileShortcutsOfTheActivePage() {
  QFETCH(int, page);
  QFETCH(QString, file);
  loadPicture();
  // Nothing to save yet on the equal pieces page.
  ctrl(Qt::Key_S);
  // The one dialog counted is the picture dialog from loadPicture, so Ctrl+S opened none.
  QVERIFY(m_session->dialogs.asked.size() == 1);

  clickTab(form(), page);
  if (page == kLines) {
    drag(image(), QPoint(40, 30), QPoint(90, 32));
  } else {
    hover(image(), QPoint(10, 10));
    drag(image(), QPoint(10, 10), QPoint(50, 40));
  }
  const QString path = m_dir.filePath(file);
  m_session->dialogs.answers.push_back(path);
  ctrl(Qt::Key_S);
  QCOMPARE(m_session->dialogs.asked.size(), size_t{2});
  QCOMPARE(m_session->dialogs.asked.back().kind, FileDialogs::Kind::Save);
  // A missing file has size 0 too, so this checks both that the file exists and that it holds
  // something.
  QVERIFY(QFileInfo(path).size() > 0);

  // Load it back: the layout returns and the equal pieces page is active.
  QTest::mouseClick(page == kLines ? form().Button5 : form().Button10, Qt::LeftButton);
  m_session->dialogs.answers.push_back(path);
  // Shift is what tells this from Ctrl+O: the dialog asked must be of kind Open, not OpenPicture.
  ctrl(Qt::Key_O, Qt::ShiftModifier);
  QCOMPARE(m_session->dialogs.asked.size(), size_t{3});
  QCOMPARE(m_session->dialogs.asked.back().kind, FileDialogs::Kind::Open);
  QCOMPARE(form().PageControl1->currentIndex(), 0);
  if (page == kLines) {
    // The same "x30" as the drag gave, now read from the file.
    QCOMPARE(form().workspace().lines().store(), QStringList{QStringLiteral("x30")});
  } else {
    QCOMPARE(form().workspace().rects().RectCount(), 1);
  }
  QVERIFY(m_session->messages.boxes.empty());
}

void ShortcutsTest::propertiesDialogKeys() {
  loadPicture();
  clickTab(form(), kRects);
  hover(image(), QPoint(10, 10));
  drag(image(), QPoint(10, 10), QPoint(50, 40));
  // One dialog object serves all three openings, so text typed and cancelled in one round could
  // show up in the next if it were stored.
  kt::workspace::TForm2& dialog = m_session->windows().properties();
  // The double click at (30, 20) falls inside the rectangle drawn from (10, 10) to (50, 40). The
  // dialog has to be active before Edit1 takes the focus, or the key sent next might not act as it
  // would for a user.
  auto open = [&] {
    doubleClick(image(), QPoint(30, 20));
    QVERIFY(dialog.isVisible());
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.Edit1->setFocus();
  };
  // The only rectangle is number 1, not 0. The address is read from the workspace, so it shows
  // what was stored and not what the field displays.
  const auto url = [&] { return form().workspace().rects().rect(1).url; };

  // Enter in a field presses OK.
  open();
  dialog.Edit1->setText(QStringLiteral("one.htm"));
  QTest::keyClick(dialog.Edit1, Qt::Key_Return);
  QVERIFY(!dialog.isVisible());
  QCOMPARE(url(), QStringLiteral("one.htm"));

  // Cancel and Esc store nothing, as the close box.
  QCOMPARE(dialog.CancelButton->text(), QStringLiteral("Cancel"));
  // Both buttons have to be fully clickable, so their areas may not overlap.
  QVERIFY(!dialog.CancelButton->geometry().intersects(dialog.Button1->geometry()));
  open();
  // Each round types another text, so a wrong value in the last check would tell which way of
  // closing had stored it.
  dialog.Edit1->setText(QStringLiteral("two.htm"));
  QTest::mouseClick(dialog.CancelButton, Qt::LeftButton);
  QVERIFY(!dialog.isVisible());
  QCOMPARE(url(), QStringLiteral("one.htm"));
  open();
  dialog.Edit1->setText(QStringLiteral("three.htm"));
  QTest::keyClick(dialog.Edit1, Qt::Key_Escape);
  QVERIFY(!dialog.isVisible());
  QCOMPARE(url(), QStringLiteral("one.htm"));
}

// The letter a text underlines ("&Load": L), or 0; "&&" is a plain "&".
static QChar altLetter(const QString& text) {
  // The loop stops one short of the end, so a trailing "&" counts for nothing. In "Save && &Load"
  // the pair at 5 and 6 is skipped and the "&" at 8 gives L. Upper case makes "&load" and "&Load"
  // clash as they do on the keyboard.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] == QLatin1Char('&')) {
      // Steps over the second "&", which would otherwise be taken as the start of a new mark.
      ++i;
      continue;
    }
    return text[i + 1].toUpper();
  }
  return QChar();
}

// The Alt+letters of the controls a window shows, with the texts that
// underline each.
static QMap<QChar, QStringList> altLettersOf(const QWidget& window) {
  QMap<QChar, QStringList> owners;
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    // Asks whether the control would show if its window did, so the properties dialog can be
    // checked without opening it. Controls on tab pages that are not current drop out, since they
    // cannot clash with the shown ones.
    if (!w->isVisibleTo(&window)) continue;
    QString text;
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
    // Qt gives a label's underlined letter an effect only when the label has a buddy, so other
    // labels are ignored.
    if (const auto* l = qobject_cast<const QLabel*>(w); l && l->buddy()) text = l->text();
    if (const QChar c = altLetter(text); !c.isNull()) owners[c] << text;
  }
  return owners;
}

// Lists just the letters with more than one owner, and an empty result means there is no clash.
// With "&Load" and "C&lose" both shown it gives "Alt+L on &Load, C&lose", which becomes the
// failure message.
static QString sharedLetters(const QMap<QChar, QStringList>& owners) {
  QStringList shared;
  for (auto it = owners.cbegin(); it != owners.cend(); ++it) {
    if (it.value().size() > 1) {
      shared << QStringLiteral("Alt+%1 on %2").arg(it.key()).arg(it.value().join(", "));
    }
  }
  return shared.join(QStringLiteral("; "));
}

// An Alt+letter that two shown controls share only moves the focus between
// them: every page of the window, with a picture loaded (all controls
// shown), and the rectangle properties dialog underline each letter once.
void ShortcutsTest::altLettersAreUniqueOnEveryPage() {
  loadPicture();
  for (int page = 0; page < form().PageControl1->count(); ++page) {
    clickTab(form(), page);
    const QString shared = sharedLetters(altLettersOf(form()));
    QVERIFY2(shared.isEmpty(), qPrintable(QStringLiteral("page %1: %2").arg(page).arg(shared)));
  }
  // Checked apart from the main window, because an Alt letter acts within its own window and the
  // same letter may appear in both.
  const QString shared = sharedLetters(altLettersOf(m_session->windows().properties()));
  QVERIFY2(shared.isEmpty(), qPrintable(shared));
}

KT_GUI_TEST_MAIN(ShortcutsTest)
#include "shortcuts_test.moc"
