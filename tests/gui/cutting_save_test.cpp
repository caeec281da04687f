// The cutting files' Save buttons: the question before a file is replaced,
// and the name each page proposes. The lines counter against a split of the
// same lines.
#include <QtTest>

#include "app/ui/file_dialogs.h"
#include "gui_test_support.h"

using kt::app::FileDialogs;
using kt::app::Messages;
using kt::app::TForm1;
using namespace kt::test;

namespace {

constexpr int kLines = 1;
constexpr int kRectangles = 2;

}  // namespace

class CuttingSaveTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_config = std::make_unique<TempConfig>();
    m_dir = std::make_unique<QTemporaryDir>();
    // The window's start folder is where a split writes.
    m_before = QDir::currentPath();
    QDir::setCurrent(m_dir->path());
    m_windows = std::make_unique<MainWindows>();
    QDir::setCurrent(m_before);
    m_dialogs = std::make_unique<DialogAnswers>();
    form().openFile(writeBmp(*m_dir, QStringLiteral("sea.bmp"), patternPicture(200, 150)));
  }
  void cleanup() {
    m_dialogs.reset();
    m_windows.reset();
    m_dir.reset();
    m_config.reset();
    QDir::setCurrent(m_before);
  }

  // No keeps the file as it was; Yes replaces it.
  void asksBeforeReplacingAFile() {
    TForm1& f = form();
    clickTab(f, kLines);
    drag(f.Image1, QPoint(40, 30), QPoint(40, 100));
    const QString tvl = writeFile(*m_dir, QStringLiteral("three.tvl"), "x1\r\nx2\r\nx3\r\n");
    {
      MessageLog keep(Messages::Answer::No);
      m_dialogs->answers.push_back(tvl);
      QTest::mouseClick(f.Button6, Qt::LeftButton);
      QCOMPARE(
          keep.texts(),
          QStringList{QStringLiteral("three.tvl already exists.\nDo you want to replace it?")});
      QCOMPARE(keep.boxes.front().kind, Messages::Kind::Confirmation);
    }
    QCOMPARE(readFile(tvl), QByteArray("x1\r\nx2\r\nx3\r\n"));
    {
      MessageLog replace(Messages::Answer::Yes);
      m_dialogs->answers.push_back(tvl);
      QTest::mouseClick(f.Button6, Qt::LeftButton);
      QCOMPARE(replace.boxes.size(), size_t{1});
    }
    QCOMPARE(readFile(tvl), QByteArray("y40\r\n"));

    // A rectangle file is written key by key into what is there: No must
    // leave every byte.
    clickTab(f, kRectangles);
    drag(f.Image1, QPoint(10, 10), QPoint(60, 50));
    const QByteArray held = "[General]\r\nSplitNr=5\r\n";
    const QString tvr = writeFile(*m_dir, QStringLiteral("cut.tvr"), held);
    {
      MessageLog keep(Messages::Answer::No);
      m_dialogs->answers.push_back(tvr);
      QTest::mouseClick(f.Button8, Qt::LeftButton);
      QCOMPARE(keep.boxes.size(), size_t{1});
    }
    QCOMPARE(readFile(tvr), held);
    // The name kept is not proposed again.
    QTest::mouseClick(f.Button8, Qt::LeftButton);  // cancelled
    QCOMPARE(FileDialogs::lastProposedName(), QStringLiteral("New"));

    // A new file is written without a question.
    MessageLog none;
    m_dialogs->answers.push_back(m_dir->filePath(QStringLiteral("new.tvr")));
    QTest::mouseClick(f.Button8, Qt::LeftButton);
    QVERIFY(none.boxes.empty());
    QVERIFY(readFile(m_dir->filePath(QStringLiteral("new.tvr"))).contains("SplitNr=1"));
  }

  // Each page proposes the name last chosen for its own kind of file.
  void eachPageProposesItsOwnName() {
    TForm1& f = form();
    MessageLog messages(Messages::Answer::Yes);
    clickTab(f, kLines);
    drag(f.Image1, QPoint(40, 30), QPoint(40, 100));
    m_dialogs->answers.push_back(m_dir->filePath(QStringLiteral("three.tvl")));
    QTest::mouseClick(f.Button6, Qt::LeftButton);
    QCOMPARE(FileDialogs::lastProposedName(), QStringLiteral("New"));

    clickTab(f, kRectangles);
    drag(f.Image1, QPoint(10, 10), QPoint(60, 50));
    m_dialogs->answers.push_back(QString());  // cancelled
    QTest::mouseClick(f.Button8, Qt::LeftButton);
    QCOMPARE(FileDialogs::lastProposedName(), QStringLiteral("New"));
    m_dialogs->answers.push_back(m_dir->filePath(QStringLiteral("pieces.tvr")));
    QTest::mouseClick(f.Button8, Qt::LeftButton);
    QTest::mouseClick(f.Button8, Qt::LeftButton);  // cancelled
    QCOMPARE(FileDialogs::lastProposedName(), QStringLiteral("pieces.tvr"));

    clickTab(f, kLines);
    QTest::mouseClick(f.Button6, Qt::LeftButton);  // cancelled
    QCOMPARE(FileDialogs::lastProposedName(), QStringLiteral("three.tvl"));
    QCOMPARE(readFile(m_dir->filePath(QStringLiteral("three.tvl"))), QByteArray("y40\r\n"));
  }

  // Lines outside the picture, on its edge or twice at one place cut
  // nothing more: the counter shows what the split then writes.
  void lineCounterAgreesWithTheSplit() {
    TForm1& f = form();
    MessageLog messages(Messages::Answer::No);
    const QString tvl = writeFile(*m_dir, QStringLiteral("edges.tvl"),
                                  "x-5\r\ny0\r\ny200\r\nx150\r\nx75\r\ny100\r\ny100\r\ny300\r\n");
    m_dialogs->answers.push_back(tvl);
    QTest::mouseClick(f.Button7, Qt::LeftButton);
    QCOMPARE(f.Label6->text(), QStringLiteral("4 piece(s)"));
    clickTab(f, kLines);
    QTest::mouseClick(f.RadioButton2, Qt::LeftButton);  // BMP: pieces only
    QTest::mouseClick(f.Button2, Qt::LeftButton);
    const QDir out(m_dir->filePath(QStringLiteral("sea")));
    QCOMPARE(out.entryList(QDir::Files).size(), 4);
  }

 private:
  TForm1& form() const { return m_windows->form(); }

  std::unique_ptr<TempConfig> m_config;
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<MainWindows> m_windows;
  std::unique_ptr<DialogAnswers> m_dialogs;
  QString m_before;
};

QTEST_MAIN(CuttingSaveTest)
#include "cutting_save_test.moc"
