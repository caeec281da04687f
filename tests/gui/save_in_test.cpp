// The output folder in the main window: the question before the files of an
// earlier split are replaced (Yes replaces them and removes the earlier
// pieces the new page does not show; No writes nothing), and the Save in
// folder (chosen with its dialog, kept in the settings, refused once gone).

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "gui_test_support.h"

using namespace kt::test;
using Answer = kt::app::Messages::Answer;

class SaveInTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void earlierSplitAndTheAnswer_data();
  void earlierSplitAndTheAnswer();
  void saveInFolderIsUsedAndKept();
  void saveInFolderThatIsGoneIsRefused();

 private:
  kt::app::TForm1& form() { return m_session->form(); }
  QString start() const { return m_dir.filePath(QStringLiteral("start")); }
  // Answers the replace question with `answer` and every other question No.
  void answerTheQuestion(Answer answer);

  QTemporaryDir m_dir;
  std::unique_ptr<WindowSession> m_session;
};

void SaveInTest::init() {
  m_session = std::make_unique<WindowSession>();
  QDir(start()).removeRecursively();
  QDir().mkpath(start());
  // The start folder is the window's current folder when it opens; the
  // test gives it another and shows that.
  form().workspace().setStartDir(start());
  form().ShowSaveIn();
  loadThroughButton(form(), m_session->dialogs,
                    writeBmp(m_dir, QStringLiteral("pic.bmp"), patternPicture(40, 30)));
}

void SaveInTest::cleanup() { m_session.reset(); }

void SaveInTest::answerTheQuestion(Answer answer) {
  kt::app::Messages::setHandler(
      [this, answer](kt::app::Messages::Kind kind, const QString& text, bool yesNo) {
        m_session->messages.boxes.push_back({kind, text});
        if (!yesNo) return Answer::Ok;
        return text.contains(QStringLiteral("earlier split")) ? answer : Answer::No;
      });
}

void SaveInTest::earlierSplitAndTheAnswer_data() {
  QTest::addColumn<bool>("yes");
  QTest::newRow("No") << false;
  QTest::newRow("Yes") << true;
}

// An earlier 2 x 2 split and a user's note; the new split is one piece.
void SaveInTest::earlierSplitAndTheAnswer() {
  QFETCH(bool, yes);
  const QString folder = start() + QStringLiteral("/pic");
  QDir().mkpath(folder);
  const QStringList earlier{"notes.txt",   "pic.htm",     "pic_1_1.jpg",
                            "pic_1_2.jpg", "pic_2_1.jpg", "pic_2_2.jpg"};
  for (const QString& name : earlier) {
    QFile file(folder + '/' + name);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("earlier") == 7);
  }
  answerTheQuestion(yes ? Answer::Yes : Answer::No);
  QTest::mouseClick(form().Button2, Qt::LeftButton);

  QVERIFY(!m_session->messages.boxes.empty());
  const QString question = m_session->messages.boxes.front().text;
  QVERIFY2(question.contains(QDir::toNativeSeparators(folder)), qPrintable(question));
  QVERIFY2(question.contains(QStringLiteral("2 file(s) will be replaced and 3 piece(s)")),
           qPrintable(question));
  const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
  if (!yes) {
    // Nothing written, nothing removed, no other message.
    QCOMPARE(m_session->messages.texts(), QStringList{question});
    QCOMPARE(files, earlier);
    for (const QString& name : earlier) QCOMPARE(readFile(folder + '/' + name), "earlier");
    return;
  }
  QCOMPARE(m_session->messages.boxes.size(), std::size_t{2});  // then the preview question
  QCOMPARE(files, (QStringList{"notes.txt", "pic.htm", "pic_1_1.jpg"}));
  QCOMPARE(readFile(folder + QStringLiteral("/notes.txt")), "earlier");
  QVERIFY(readFile(folder + QStringLiteral("/pic_1_1.jpg")).startsWith("\xFF\xD8"));
}

void SaveInTest::saveInFolderIsUsedAndKept() {
  const QString chosen = m_dir.filePath(QStringLiteral("chosen"));
  QDir().mkpath(chosen);
  // Start folder shown while none is chosen; the dialog chooses another.
  QCOMPARE(form().SaveInPath->toolTip(),
           QStringLiteral("The start folder: ") + QDir::toNativeSeparators(start()));
  m_session->dialogs.answers.push_back(chosen);
  QTest::mouseClick(form().SaveInButton, Qt::LeftButton);
  QCOMPARE(m_session->dialogs.asked.back().kind, kt::app::FileDialogs::Kind::Folder);
  QCOMPARE(form().SaveInPath->toolTip(), QDir::toNativeSeparators(chosen));
  // A cancelled dialog keeps the folder.
  QTest::mouseClick(form().SaveInButton, Qt::LeftButton);
  QCOMPARE(form().saveInFolder(), chosen);

  QTest::mouseClick(form().Button2, Qt::LeftButton);
  QVERIFY(QFile::exists(chosen + QStringLiteral("/pic/pic_1_1.jpg")));
  QVERIFY(!QFileInfo::exists(start() + QStringLiteral("/pic")));
  QCOMPARE(m_session->messages.texts(),
           QStringList{QStringLiteral("All pieces of image was saved in %1 directory!\n\rDo you "
                                      "want to preview pic.htm file?")
                           .arg(QDir::toNativeSeparators(chosen + QStringLiteral("/pic")))});

  // Kept in the settings for the next window.
  m_session->restart();
  QCOMPARE(form().saveInFolder(), chosen);
  QCOMPARE(form().SaveInPath->toolTip(), QDir::toNativeSeparators(chosen));
}

void SaveInTest::saveInFolderThatIsGoneIsRefused() {
  const QString gone = m_dir.filePath(QStringLiteral("gone"));
  form().setSaveInFolder(gone);
  clickFailing(form().Button2);
  QCOMPARE(m_session->messages.texts(),
           QStringList{QStringLiteral("The Save in folder %1 no longer exists (choose another "
                                      "folder with the button beside Save in)")
                           .arg(QDir::toNativeSeparators(gone))});
  QVERIFY(!QFileInfo::exists(gone));
  QVERIFY(!QFileInfo::exists(start() + QStringLiteral("/pic")));
}

KT_GUI_TEST_MAIN(SaveInTest)
#include "save_in_test.moc"
