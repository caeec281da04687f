// Opening files without a dialog: a file named on the command line, and
// files dropped on the main window.
#include <QMimeData>
#include <QUrl>
#include <QtTest>

#include "app/ui/start_up.h"
#include "gui_test_support.h"

using kt::app::TForm1;
using kt::workspace::LayoutPage;
using namespace kt::test;

namespace {

// Two rectangles, as the rectangles page saves them.
const QByteArray kTwoRects =
    "[General]\r\nSplitNr=2\r\n\r\n[Split]\r\n"
    "1x1=10\r\n1y1=10\r\n1x2=40\r\n1y2=30\r\n1url=a.htm\r\n1MOImg=\r\n1ALT=first\r\n"
    "2x1=50\r\n2y1=5\r\n2x2=70\r\n2y2=25\r\n2url=b.htm\r\n2MOImg=\r\n2ALT=second\r\n";

// The windows of a start, shown as start-up shows them, until the test ends.
class StartedWindows {
 public:
  explicit StartedWindows(const kt::app::Start& start)
      : m_windows(kt::app::createStartWindows(start)) {
    if (!m_windows.empty()) m_windows.front()->show();
  }
  ~StartedWindows() { qDeleteAll(m_windows); }
  StartedWindows(const StartedWindows&) = delete;
  StartedWindows& operator=(const StartedWindows&) = delete;

  bool empty() const { return m_windows.empty(); }
  TForm1& form() const { return *qobject_cast<TForm1*>(m_windows.front()); }

 private:
  std::vector<QWidget*> m_windows;
};

// Drags the files over the window and drops them, as the window system does.
bool dropFiles(QWidget* window, const QList<QUrl>& urls) {
  QMimeData data;
  data.setUrls(urls);
  const QPoint at = window->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &drop);
  return drop.isAccepted();
}

}  // namespace

class OpenFileTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_config = std::make_unique<TempConfig>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_picture = patternPicture(120, 80);
    m_pictureFile = writeBmp(*m_dir, QStringLiteral("sea.bmp"), m_picture);
    QVERIFY(!m_pictureFile.isEmpty());
  }
  void cleanup() {
    m_dir.reset();
    m_config.reset();
  }

  // Started as a file manager starts the program for a rectangle file: the
  // window opens on the rectangles page with the file's rectangles.
  void commandLineOpensARectangleFile() {
    const QString tvr = writeFile(*m_dir, QStringLiteral("cut.TVR"), kTwoRects);
    const kt::app::Start start =
        kt::app::chooseStart(QStringLiteral("/usr/lib/korvo-tilvara/tilvara.exe"), {tvr});
    QCOMPARE(start.file, tvr);
    StartedWindows windows(start);
    QVERIFY(!windows.empty());
    TForm1& form = windows.form();
    QTRY_COMPARE(form.workspace().rects().RectCount(), 2);
    QCOMPARE(form.workspace().page(), LayoutPage::CustomPieces);
    QCOMPARE(form.PageControl1->currentIndex(), 2);
    QCOMPARE(form.Label10->text(), QStringLiteral("2 rectangle(s)"));
    QCOMPARE(form.workspace().rects().RectList()[1].ALT, QStringLiteral("second"));
    for (const auto& rect : form.workspace().rects().RectList()) QVERIFY(rect.drawn);
  }

  void commandLineOpensAPicture() {
    // A name relative to the folder current at start.
    const QString before = QDir::currentPath();
    QDir::setCurrent(m_dir->path());
    const kt::app::Start start =
        kt::app::chooseStart(QStringLiteral("/opt/kt/tilvara.exe"), {QStringLiteral("sea.bmp")});
    QDir::setCurrent(before);
    StartedWindows windows(start);
    TForm1& form = windows.form();
    QTRY_VERIFY(form.workspace().hasPicture());
    QCOMPARE(form.workspace().pictureName(), QStringLiteral("sea"));
    QCOMPARE(firstDifference(form.workspace().picture(), m_picture), QString());
    QVERIFY(form.Button2->isVisibleTo(&form));
    QVERIFY(form.GroupBox1->isVisibleTo(form.TabSheet2));
  }

  // A picture and its line file dropped together, the line file first: the
  // picture loads, then the lines, shown on their page.
  void dropOpensThePictureThenItsCut() {
    MessageLog messages;
    const QString tvl = writeFile(*m_dir, QStringLiteral("three.tvl"), "x20\r\ny30\r\ny90\r\n");
    MainWindows windows;
    TForm1& form = windows.form();
    QVERIFY(dropFiles(&form, {QUrl::fromLocalFile(tvl), QUrl::fromLocalFile(m_pictureFile)}));
    QTRY_COMPARE(
        form.workspace().lines().store(),
        (QStringList{QStringLiteral("x20"), QStringLiteral("y30"), QStringLiteral("y90")}));
    QCOMPARE(form.workspace().pictureName(), QStringLiteral("sea"));
    QCOMPARE(form.workspace().page(), LayoutPage::CustomLines);
    QCOMPARE(form.PageControl1->currentIndex(), 1);
    QVERIFY(form.workspace().lines().linesShown());
    QCOMPARE(form.Label6->text(), QStringLiteral("6 piece(s)"));
    QVERIFY(form.Button6->isVisibleTo(form.TabSheet2));
    QVERIFY(messages.boxes.empty());

    // Back on the equal pieces page the picture is as it was loaded.
    form.PageControl1->setCurrentIndex(0);
    QCOMPARE(firstDifference(form.workspace().picture(), m_picture), QString());
  }

  // A dropped rectangle file replaces the rectangles drawn; the lines page's
  // lines come off as the page change takes them off.
  void dropOfARectangleFileLeavesTheLinesPage() {
    MessageLog messages;
    const QString tvr = writeFile(*m_dir, QStringLiteral("cut.tvr"), kTwoRects);
    MainWindows windows;
    TForm1& form = windows.form();
    form.openFile(m_pictureFile);
    form.PageControl1->setCurrentIndex(1);
    drag(form.Image1, QPoint(60, 40), QPoint(60, 70));
    QCOMPARE(form.workspace().lines().store(), QStringList{QStringLiteral("y60")});
    QVERIFY(dropFiles(&form, {QUrl::fromLocalFile(tvr)}));
    QTRY_COMPARE(form.workspace().page(), LayoutPage::CustomPieces);
    QCOMPARE(form.workspace().rects().RectCount(), 2);
    QVERIFY(!form.workspace().lines().linesShown());
    // Outlines only: taking them off leaves the loaded picture.
    form.PageControl1->setCurrentIndex(0);
    QCOMPARE(firstDifference(form.workspace().picture(), m_picture), QString());
  }

  // Only local files are taken; a picture that cannot be read fails as Load
  // fails, naming it, and leaves the picture on screen.
  void refusesWhatItCannotOpen() {
    MainWindows windows;
    TForm1& form = windows.form();
    QVERIFY(!dropFiles(&form, {QUrl(QStringLiteral("https://example.org/a.jpg"))}));
    QVERIFY(!dropFiles(&form, {QUrl::fromLocalFile(m_dir->filePath(QStringLiteral("gone.bmp")))}));
    QVERIFY(!dropFiles(&form, {QUrl::fromLocalFile(m_dir->path())}));

    form.openFile(m_pictureFile);
    const QString broken = writeFile(*m_dir, QStringLiteral("broken.bmp"), "BM not a bitmap");
    QVERIFY_THROWS_EXCEPTION(std::exception, form.openFile(broken));
    QCOMPARE(form.workspace().pictureName(), QStringLiteral("sea"));
    QCOMPARE(firstDifference(form.workspace().picture(), m_picture), QString());
  }

  // The switches keep their meaning; a file only opens under the main
  // program's name, and a name that is no file starts nothing.
  void commandLineRules() {
    const QString tvr = writeFile(*m_dir, QStringLiteral("cut.tvr"), kTwoRects);
    const struct {
      const char* path;
      QStringList args;
      std::vector<kt::app::WindowSet> sets;
      bool opens;
      bool missing;
    } cases[] = {
        {"/opt/kt/tilvara.exe", {tvr}, {kt::app::WindowSet::Main}, true, false},
        {"/opt/kt/TILVARA.EXE", {tvr}, {kt::app::WindowSet::Main}, true, false},
        {"/opt/kt/setup.exe", {tvr}, {}, false, false},
        {"/opt/kt/other", {tvr}, {}, false, false},
        {"/opt/kt/tilvara.exe", {tvr, tvr}, {}, false, false},
        {"/opt/kt/tilvara.exe", {"/r"}, {kt::app::WindowSet::Main}, false, false},
        {"/opt/kt/tilvara.exe", {"/S"}, {kt::app::WindowSet::UninstallFirst}, false, false},
        {"/opt/kt/tilvara.exe", {m_dir->filePath("nothing.tvr")}, {}, false, true},
        {"/opt/kt/tilvara.exe", {m_dir->path()}, {}, false, true},
    };
    for (const auto& c : cases) {
      const kt::app::Start start = kt::app::chooseStart(QString::fromLatin1(c.path), c.args);
      const QByteArray what = QByteArray(c.path) + " " + c.args.join(' ').toUtf8();
      QVERIFY2(start.sets == c.sets, what.constData());
      QVERIFY2(start.file.isEmpty() != c.opens, what.constData());
      QVERIFY2(start.missingFile.isEmpty() != c.missing, what.constData());
    }
  }

 private:
  std::unique_ptr<TempConfig> m_config;
  std::unique_ptr<QTemporaryDir> m_dir;
  QImage m_picture;
  QString m_pictureFile;
};

QTEST_MAIN(OpenFileTest)
#include "open_file_test.moc"
