// Every control of the program's windows is mentioned in the manual that F1
// shows: its caption, the items of a list of fixed choices, the label
// beside a field, a menu command. A control added without a word in the
// manual fails here, named.

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <map>
#include <vector>

#include "app/ui/fm3.h"
#include "gui_test_support.h"

using namespace kt::test;

namespace {

QString manualText(const QString& html) {
  QTextDocument document;
  document.setHtml(html);
  return document.toPlainText().simplified();
}

QString shippedManual() {
  QFile in(QDir(QStringLiteral(KT_TEST_DATA_DIR))
               .filePath(QStringLiteral("../../setup/dist/tilvara.hlp")));
  return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
}

// A caption as the manual writes it: without its mnemonic's "&", the
// shortcut after a tab and a closing colon.
QString spoken(QString caption) {
  caption = caption.section(QLatin1Char('\t'), 0, 0);
  caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  caption.remove(QLatin1Char('&'));
  caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  caption = caption.simplified();
  while (caption.endsWith(QLatin1Char(':'))) caption.chop(1);
  return caption.trimmed();
}

// Whether a caption names anything: not just dots, digits or signs.
bool isWords(const QString& caption) {
  static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
  return caption.contains(letter);
}

// The label that names a field: its buddy, else the label beside it on its
// left, else the one just above it.
const QLabel* labelOf(const QWidget* field) {
  const QWidget* parent = field->parentWidget();
  if (parent == nullptr) return nullptr;
  const QLabel* left = nullptr;
  const QLabel* above = nullptr;
  const QRect f = field->geometry();
  for (const QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    if (label->buddy() == field) return label;
    if (!isWords(label->text())) continue;
    const QRect l = label->geometry();
    const bool sameRow = l.top() < f.bottom() && l.bottom() > f.top();
    if (sameRow && l.right() <= f.left() &&
        (left == nullptr || l.right() > left->geometry().right()))
      left = label;
    const bool sameColumn = l.left() < f.right() && l.right() > f.left();
    if (sameColumn && l.top() < f.top() && l.bottom() <= f.top() + 4 && f.top() - l.bottom() < 12)
      above = label;
  }
  return left != nullptr ? left : above;
}

struct Control {
  QString what;     // how a failure names it
  QString mention;  // what the manual must hold
};

// What counts as the mention of each control of the windows. `named` gives
// the mention of controls that show no caption of their own and have no
// label beside them.
std::vector<Control> controlsOf(const std::vector<QWidget*>& windows,
                                const std::map<const QObject*, QString>& named,
                                QStringList& unnamed) {
  std::vector<Control> controls;
  auto add = [&controls](const QString& what, const QString& mention) {
    controls.push_back({what, mention});
  };
  auto describe = [](const QWidget* w) {
    return QString::fromLatin1(w->metaObject()->className()) +
           (w->objectName().isEmpty() ? QString() : QLatin1Char(' ') + w->objectName()) +
           (w->toolTip().isEmpty() ? QString() : QStringLiteral(" (tip \"%1\")").arg(w->toolTip()));
  };
  // A field without a caption: the table's word, else its label.
  auto byLabel = [&](const QWidget* w) {
    if (const auto it = named.find(w); it != named.end()) return add(describe(w), it->second);
    if (const QLabel* label = labelOf(w); label != nullptr && isWords(spoken(label->text()))) {
      // A label may carry a value after its word ("Width: 640").
      return add(describe(w), spoken(label->text()).section(QLatin1Char(':'), 0, 0));
    }
    unnamed << describe(w);
  };
  for (QWidget* window : windows) {
    QList<QWidget*> all = window->findChildren<QWidget*>();
    all.prepend(window);
    for (QWidget* w : all) {
      // The parts of Qt's own controls: a spin box's field, a tab bar's
      // scroll buttons, a combo box's field.
      const QWidget* parent = w->parentWidget();
      if (parent != nullptr &&
          (qobject_cast<const QAbstractSpinBox*>(parent) != nullptr ||
           qobject_cast<const QComboBox*>(parent) != nullptr || parent->inherits("QTabBar"))) {
        continue;
      }
      if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        const QString caption = spoken(button->text());
        if (isWords(caption) && !named.count(w)) {
          add(describe(w), caption);
        } else {
          byLabel(w);
        }
      } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        add(describe(w), spoken(group->title()));
      } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        for (int i = 0; i < tabs->count(); ++i) add(describe(w), spoken(tabs->tabText(i)));
      } else if (auto* box = qobject_cast<QComboBox*>(w)) {
        // A list of fixed choices by its items; a list the picture fills
        // (and that one may type in) by its label.
        if (box->isEditable()) {
          byLabel(w);
        } else {
          for (int i = 0; i < box->count(); ++i) add(describe(w), spoken(box->itemText(i)));
        }
      } else if (qobject_cast<QAbstractSpinBox*>(w) != nullptr) {
        byLabel(w);
      } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // A read-only field is a label.
        if (!edit->isReadOnly()) byLabel(w);
      }
      if (auto* menu = qobject_cast<QMenu*>(w)) {
        for (const QAction* action : menu->actions()) {
          if (!action->isSeparator() && isWords(spoken(action->text())))
            add(QStringLiteral("menu command \"%1\"").arg(action->text()), spoken(action->text()));
        }
      } else if (w->contextMenuPolicy() == Qt::ActionsContextMenu) {
        for (const QAction* action : w->actions())
          add(QStringLiteral("menu command \"%1\"").arg(action->text()), spoken(action->text()));
      }
    }
  }
  return controls;
}

// The controls whose mention the manual lacks, and those that have none.
QStringList unmentioned(const QString& manual, const std::vector<QWidget*>& windows,
                        const std::map<const QObject*, QString>& named) {
  QStringList faults;
  for (const Control& c : controlsOf(windows, named, faults)) {
    if (!manual.contains(c.mention, Qt::CaseInsensitive))
      faults << QStringLiteral("%1: \"%2\" is not in the manual").arg(c.what, c.mention);
  }
  return faults;
}

}  // namespace

class ManualCoverageTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { m_session = std::make_unique<WindowSession>(); }
  void cleanup() { m_session.reset(); }

  void everyControlIsInTheManual();
  void aControlMissingFromTheManualIsNamed();

 private:
  std::vector<QWidget*> windows() const {
    MainWindows& w = m_session->windows();
    return {&w.form(), &w.about(), &w.properties()};
  }
  // The controls that show no caption and have no label beside them, by
  // the words the manual uses for them.
  std::map<const QObject*, QString> named() const {
    kt::app::TForm1& f = m_session->form();
    return {{f.ZoomButton, QStringLiteral("zoom button")},
            {f.RecentButton, QStringLiteral("Recent pictures")},
            {f.SaveInButton, QStringLiteral("Save in")},
            {f.SpinEdit5, QStringLiteral("Quality")},
            {f.SpinColumns, QStringLiteral("By count")},
            {f.SpinRows, QStringLiteral("By count")}};
  }

  std::unique_ptr<WindowSession> m_session;
};

void ManualCoverageTest::everyControlIsInTheManual() {
  const QString html = shippedManual();
  QVERIFY(!html.isEmpty());
  const QStringList faults = unmentioned(manualText(html), windows(), named());
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The walk finds what a manual leaves out: a button, a list's choice, a
// field by its label, a menu command.
void ManualCoverageTest::aControlMissingFromTheManualIsNamed() {
  QString manual = manualText(shippedManual());
  for (const char* word : {"Split several...", "LZW", "Base URL", "Turn photos upright (EXIF)"})
    manual.replace(QString::fromUtf8(word), QString(), Qt::CaseInsensitive);
  const QString faults = unmentioned(manual, windows(), named()).join(QLatin1Char('\n'));
  for (const char* named : {"\"Split several...\" is not", "\"LZW\" is not",
                            "QLineEdit (tip \"Absolute address put before every picture of the "
                            "e-mail page\"): \"Base URL\"",
                            "menu command \"Turn photos &upright (EXIF)\""}) {
    QVERIFY2(faults.contains(QString::fromUtf8(named)), qPrintable(faults));
  }
}

KT_GUI_TEST_MAIN(ManualCoverageTest)
#include "manual_coverage_test.moc"
