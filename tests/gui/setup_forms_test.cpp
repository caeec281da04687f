/*
 * Drives the installer's and uninstaller's windows with real clicks and checks their texts, their
 * page changes and what they leave on disk. Every test runs in a fresh sandbox made by init, and
 * the installer windows come as one set that already works together: Next, Install, Browse and
 * Select on one window show, hide or fill another. Modal questions are answered by a timer set
 * before the click that raises them. Programs the windows would start go to a fake starter, which
 * keeps program, arguments and folder for the checks.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QFileSystemModel>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "platform/shell_folders.h"
#include "setup/copy_one_file.h"
#include "setup/ui/f2.h"
#include "setup/ui/f3.h"
#include "setup/ui/f4.h"
#include "setup/ui/ffdir.h"
#include "setup/ui/setup_windows.h"
#include "setup/ui/uu1.h"
#include "setup/ui/uu2.h"
#include "setup/uninstaller.h"
#include "tests/core/setup_test_support.h"

using namespace kt::setup;

namespace {

// Gives the label texts in whole. The tests call contains on this list, which matches a complete
// entry and not a part of one, so each space and line break in an expected text counts.
QStringList labelTexts(const QWidget* window) {
  QStringList texts;
  for (const QLabel* label : window->findChildren<QLabel*>()) texts << label->text();
  return texts;
}

// Answers the next message box with button and keeps its text.
void answerMessageBox(QMessageBox::StandardButton button, QString* text) {
  // A message box runs its own event loop and holds up the click that opened it, so the answer has
  // to come from a timer in that loop. Call this before the click, and keep the string alive until
  // the box is answered, as the lambda writes through the pointer.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, button, text] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The box may not be up at the first tick; the timer repeats every 10 ms until one is the
    // active modal window.
    if (box == nullptr) return;
    *text = box->text();
    // The text is copied before the click, since the click closes the box and its owner may then
    // destroy it. The box must offer the button asked for, or there is nothing to click.
    box->button(button)->click();
    // One box for each call: the timer goes after its first answer, so a later question needs a
    // call of its own. deleteLater is needed because the timer is still inside its own signal
    // here.
    timer->deleteLater();
  });
  timer->start();
}

// Owns the installer's windows for one test and deletes them when it goes out of scope, also when
// a failed check returns early. Copying is ruled out because two owners would delete the same
// windows.
struct SetupWindows {
  SetupWindows() : all(createSetupWindows()) {}
  ~SetupWindows() { qDeleteAll(all); }
  SetupWindows(const SetupWindows&) = delete;
  SetupWindows& operator=(const SetupWindows&) = delete;
  // The accessors rely on the order in which createSetupWindows lists the windows: welcome,
  // destination, completion, picker. If that order changes, the casts give null and the tests'
  // first use of a window fails.
  Tfs1* welcome() const { return qobject_cast<Tfs1*>(all.at(0)); }
  Tfs2* destination() const { return qobject_cast<Tfs2*>(all.at(1)); }
  Tfs3* completion() const { return qobject_cast<Tfs3*>(all.at(2)); }
  Tfdir* picker() const { return qobject_cast<Tfdir*>(all.at(3)); }
  std::vector<QWidget*> all;
};

}  // namespace

class SetupFormsTest : public QObject {
  Q_OBJECT

 private slots:
  // The two group folders must exist before a test builds its windows, because the destination
  // page already lists them when it is made. Their names differ in case on purpose: in plain byte
  // order "Games" would come before "accessories", and the wizard test expects it second.
  void init() {
    m_box = std::make_unique<SetupSandbox>();
    QDir().mkpath(m_box->programs() + "/Games");
    QDir().mkpath(m_box->programs() + "/accessories");
  }
  void cleanup() { m_box.reset(); }

  // Checks the windows as they are made, before anything shows them: creating one must not put it
  // on the screen. The uninstaller's two captions differ by a space, so they are compared
  // separately.
  void windowsHaveTheirCaptionsAndSizes() {
    SetupWindows setup;
    std::unique_ptr<QWidget> first(createUninstallFirst());
    std::unique_ptr<QWidget> confirm(createUninstallConfirm());
    struct Expected {
      const QWidget* window;
      const char* caption;
      QSize size;
    };
    const Expected expected[] = {
        {setup.welcome(), "Korvo Tilvara program installation", {370, 220}},
        {setup.destination(), "Korvo Tilvara program installation", {460, 346}},
        {setup.completion(), "Korvo Tilvara program installation", {370, 220}},
        {setup.picker(), "Select Destination Directory", {243, 295}},
        {first.get(), "Korvo Tilvara Uninstall program", {322, 137}},
        {confirm.get(), "Korvo  Tilvara Uninstall program", {322, 136}},
    };
    for (const Expected& e : expected) {
      QVERIFY(e.window != nullptr);
      QCOMPARE(e.window->windowTitle(), QString::fromLatin1(e.caption));
      QCOMPARE(e.window->size(), e.size);
      QVERIFY(e.window->isHidden());
    }
    QVERIFY(qobject_cast<Tu1*>(first.get())->windowFlags() & Qt::WindowStaysOnTopHint);
  }

  void windowsShowTheirTexts() {
    SetupWindows setup;
    std::unique_ptr<QWidget> first(createUninstallFirst());
    std::unique_ptr<QWidget> confirm(createUninstallConfirm());
    const QStringList welcome = labelTexts(setup.welcome());
    QVERIFY(welcome.contains("Welcome!"));
    QVERIFY(welcome.contains("This installation program will install Korvo Tilvara."));
    QVERIFY(
        welcome.contains("Press the Next Button to start the installation. You can press the "
                         "cancel button now if you do not want to install Korvo Tilvara at "
                         "this time."));
    // The page's labels are searched by text, while its boxes and buttons are compared through
    // their own members; the & in a button's text marks its shortcut key and is part of the
    // comparison.
    const QStringList destination = labelTexts(setup.destination());
    QVERIFY(destination.contains("Select Destination Directory"));
    QVERIFY(destination.contains(
        "Please select the directory where Korvo Tilvara program files are to be installed."));
    QVERIFY(
        destination.contains("Enter the name of the Program Manager group where the Korvo "
                             "Tilvara shortcuts should go:"));
    QCOMPARE(setup.destination()->CheckBox1->text(), "Create Program Manager group");
    QCOMPARE(setup.destination()->CheckBox2->text(), "Create Desktop shortcut");
    QCOMPARE(setup.destination()->BrowseButton->text(), "B&rowse...");
    QCOMPARE(setup.destination()->InstallButton->text(), "&Install >");
    const QStringList completion = labelTexts(setup.completion());
    QVERIFY(completion.contains("Installation Complete!"));
    QVERIFY(completion.contains("Korvo Tilvara has been succesfully installed."));
    QVERIFY(completion.contains("Do you want to run Korvo Tilvara now?"));
    QCOMPARE(setup.picker()->SelectButton->text(), "&Select");
    QVERIFY(labelTexts(first.get())
                .contains("This program will remove Korvo Tilvara from your computer and all "
                          "traces."));
    QVERIFY(labelTexts(confirm.get())
                .contains("Are you sure you want to completely remove the  Korvo Tilvara and all "
                          "of it''s components?"));
  }

  // Walks the whole installation in one go, each step starting from the state the one before left:
  // a refused abort, Next, a group picked from the list, the installation, and the start of the
  // installed program.
  void wizardMovesFromPageToPage() {
    SetupWindows setup;
    Tfs2* destination = setup.destination();
    QCOMPARE(destination->Edit1->text(), m_box->home() + "/.local/opt/Korvo Tilvara");
    QCOMPARE(destination->Edit2->text(), "Korvo Tilvara");
    QVERIFY(destination->CheckBox1->isChecked() && destination->CheckBox2->isChecked());
    QCOMPARE(destination->ListBox1->count(), 2);
    QCOMPARE(destination->ListBox1->item(0)->text(), "accessories");

    setup.welcome()->show();
    QString question;
    // Answering No must leave the welcome page open, as the next steps go on from it.
    answerMessageBox(QMessageBox::No, &question);
    QTest::mouseClick(setup.welcome()->CancelButton, Qt::LeftButton);
    QCOMPARE(question, "Do you want to abort this installation?");
    QVERIFY(setup.welcome()->isVisible());

    QTest::mouseClick(setup.welcome()->NextButton, Qt::LeftButton);
    QVERIFY(setup.welcome()->isHidden());
    QVERIFY(destination->isVisible());

    QListWidget* groups = destination->ListBox1;
    // The item's rectangle is in the coordinates of the list's viewport, so the click goes to the
    // viewport and not to the list itself. Item 1 is "Games", which must land in the group field.
    QTest::mouseClick(groups->viewport(), Qt::LeftButton, {},
                      groups->visualItemRect(groups->item(1)).center());
    QCOMPARE(destination->Edit2->text(), "Games");
    // Clearing the box hides the group field and the list, and ticking it again brings both back.
    // The chosen group has to survive this: the launcher is looked for under Games below.
    QTest::mouseClick(destination->CheckBox1, Qt::LeftButton);
    QVERIFY(destination->Edit2->isHidden() && destination->ListBox1->isHidden());
    QTest::mouseClick(destination->CheckBox1, Qt::LeftButton);
    QVERIFY(destination->Edit2->isVisible() && destination->ListBox1->isVisible());

    // The source folder has to be set before Install is clicked, as the files are copied from
    // there; here it is a made-up distribution in the sandbox.
    destination->setSourceFolder(makeDistribution(*m_box));
    const QString dest = m_box->root() + "/apps/Korvo Tilvara";
    destination->Edit1->setText(dest);
    QTest::mouseClick(destination->InstallButton, Qt::LeftButton);
    QVERIFY(destination->isHidden());
    QVERIFY(setup.completion()->isVisible());
    QCOMPARE(setup.completion()->TitleLabel->text(), "Installation Complete!");
    QCOMPARE(setup.completion()->MessageLabel->text(),
             "Korvo Tilvara has been succesfully installed.");
    QVERIFY(QFileInfo::exists(dest + "/tilvara.exe"));
    QVERIFY(QFileInfo::exists(m_box->programs() + "/Games/tilvara.exe.desktop"));
    // The launchers' icon is the program's own picture.
    QCOMPARE(QImage(dest + "/tilvara.png").size(), QSize(128, 128));

    // The starter is replaced before Yes is clicked, so the click records a start instead of
    // running the installed file. The program is to start in the pictures folder, not in the
    // folder it was installed to.
    FakeStarter fake;
    setup.completion()->setProcessStarter(fake.starter());
    QTest::mouseClick(setup.completion()->YesButton, Qt::LeftButton);
    QCOMPARE(fake.starts.size(), size_t{1});
    QCOMPARE(fake.starts[0].program, dest + "/tilvara.exe");
    QCOMPARE(fake.starts[0].folder, kt::platform::picturesFolder());
    QVERIFY(fake.starts[0].folder != dest);
  }

  void completionPageListsFailures() {
    SetupWindows setup;
    // An ordinary file stands where the installation needs a folder, so making "blocker" fails
    // with "File exists". The message names that folder and not the deeper "Korvo Tilvara" one,
    // since the failure is met on the way down.
    SetupSandbox::writeFile(m_box->root() + "/blocker", "a file");
    setup.destination()->setSourceFolder(makeDistribution(*m_box));
    setup.destination()->Edit1->setText(m_box->root() + "/blocker/Korvo Tilvara");
    setup.destination()->show();
    QTest::mouseClick(setup.destination()->InstallButton, Qt::LeftButton);
    QVERIFY(setup.completion()->isVisible());
    QCOMPARE(setup.completion()->TitleLabel->text(), "Installation Incomplete!");
    QVERIFY(setup.completion()->MessageLabel->text().startsWith(
        "Korvo Tilvara could not be installed completely:\nFolder: " + m_box->root() +
        "/blocker\nFile: "));
    QVERIFY(setup.completion()->MessageLabel->text().contains(
        "\n\nThe folder " + m_box->root() + "/blocker could not be made: File exists.\n"));
  }

  void folderPickerFillsTheDestination() {
    SetupWindows setup;
    QDir().mkpath(m_box->root() + "/opt");
    QDir().mkpath(m_box->root() + "/other");
    setup.destination()->Edit1->setText(m_box->root() + "/opt/Korvo Tilvara");
    // The destination page is shown directly, without going through the welcome page.
    setup.destination()->show();
    QTest::mouseClick(setup.destination()->BrowseButton, Qt::LeftButton);
    Tfdir* picker = setup.picker();
    QVERIFY(picker->isVisible());
    // The typed folder opt/Korvo Tilvara does not exist, but opt does, so the picker opens on opt.
    QCOMPARE(picker->shownFolder(), m_box->root() + "/opt");

    auto* model = qobject_cast<QFileSystemModel*>(picker->DirectoryListBox1->model());
    // The list shows a file system model, so the folder is selected by the index the model gives
    // for its path, as a user's click would do.
    picker->DirectoryListBox1->setCurrentIndex(model->index(m_box->root() + "/other"));
    QTest::mouseClick(picker->SelectButton, Qt::LeftButton);
    QVERIFY(picker->isHidden());
    // The picker gives the folder to install under, and the program's own folder name is added:
    // choosing "other" gives "other/Korvo Tilvara".
    QCOMPARE(setup.destination()->Edit1->text(), m_box->root() + "/other/Korvo Tilvara");
  }

  void uninstallWindowsHandOverAndRemove() {
    // A real installation in the sandbox comes first, so that there are files and records to
    // remove; an empty list from install means that nothing failed.
    const InstallOptions options = sandboxOptions(*m_box, makeDistribution(*m_box));
    QCOMPARE(install(options), QStringList());

    std::unique_ptr<QWidget> first(createUninstallFirst());
    FakeStarter fake;
    qobject_cast<Tu1*>(first.get())->setProcessStarter(fake.starter());
    first->show();
    QTest::mouseClick(qobject_cast<Tu1*>(first.get())->OKButton, Qt::LeftButton);
    QCOMPARE(fake.starts.size(), size_t{1});
    QCOMPARE(fake.starts[0].arguments, QStringList({"/U"}));
    // The first window removes nothing itself: it starts a program with the same bytes as the
    // running one, passing /U. The contents are compared, not the path.
    QVERIFY(sameFileContents(fake.starts[0].program, QCoreApplication::applicationFilePath()));

    std::unique_ptr<QWidget> confirm(createUninstallConfirm());
    auto* tu2 = qobject_cast<Tu2*>(confirm.get());
    // The same fake serves both windows, so its list goes on growing: start 0 is the first
    // window's, start 1 this one's.
    tu2->setProcessStarter(fake.starter());
    confirm->show();
    QString question;
    // The timer must be running before Yes is clicked, because the reinstall question comes up
    // during that click. Answering Yes to it is what brings the second start, without arguments.
    answerMessageBox(QMessageBox::Yes, &question);
    QTest::mouseClick(tu2->YesButton, Qt::LeftButton);
    QCOMPARE(question, reinstallQuestion());
    QVERIFY(!QFileInfo::exists(options.destinationText));
    QCOMPARE(recordValues().size(), size_t{0});
    QCOMPARE(fake.starts.size(), size_t{2});
    QCOMPARE(fake.starts[1].program, QCoreApplication::applicationFilePath());
    QCOMPARE(fake.starts[1].arguments, QStringList());
    // The installer goes on from the same file, so it must stay.
    QVERIFY(tu2->restartedAsInstaller());
  }

 private:
  // Held by pointer so that init and cleanup can give each test a new sandbox, although the tests
  // share one SetupFormsTest object.
  std::unique_ptr<SetupSandbox> m_box;
};

QTEST_MAIN(SetupFormsTest)
#include "setup_forms_test.moc"
