// TForm1: equal pieces by count, the controls below the size lists.
#include <QSignalBlocker>

#include "app/count_setting.h"
#include "app/ui/unit1.h"

namespace kt::app {

// Lets the user ask for equal pieces by columns and rows, and keeps the workspace and the stored
// setting in step with that choice. A toggle of the check box or a changed number runs
// CountChange, which enables the spin boxes and hands the state to the workspace. The widgets
// themselves hold the values: loading writes into them and saving reads them back. The controls
// must therefore be built before any of the other methods runs.
void TForm1::buildCountControls(QWidget* parent) {
  CheckBoxByCount = new QCheckBox(QStringLiteral("B&y count:"), parent);
  CheckBoxByCount->setToolTip(
      QStringLiteral("Cut into columns \u00d7 rows of pieces that differ by at most one pixel"));
  CheckBoxByCount->setGeometry(8, 94, 76, 20);
  SpinColumns = new QSpinBox(parent);
  SpinColumns->setToolTip(QStringLiteral("Columns"));
  SpinColumns->setGeometry(86, 93, 60, 22);
  LabelTimes = new QLabel(QStringLiteral("\u00d7"), parent);
  LabelTimes->setAlignment(Qt::AlignCenter);
  LabelTimes->setGeometry(146, 94, 14, 20);
  SpinRows = new QSpinBox(parent);
  SpinRows->setToolTip(QStringLiteral("Rows"));
  SpinRows->setGeometry(160, 93, 60, 22);
  const CountSetting defaults;
  for (QSpinBox* spin : {SpinColumns, SpinRows}) {
    // A new QSpinBox stands at 0, so a minimum of 1 moves its value; connecting afterwards keeps
    // that step from calling CountChange.
    spin->setRange(1, kMaxCount);
    spin->setEnabled(false);
    connect(spin, &QSpinBox::valueChanged, this, [this] { CountChange(); });
  }
  // These calls can already run CountChange, which reads both spin boxes, the check box and the
  // label, so all four must exist by now.
  SpinColumns->setValue(defaults.columns);
  SpinRows->setValue(defaults.rows);
  connect(CheckBoxByCount, &QCheckBox::toggled, this, [this] { CountChange(); });
}

void TForm1::CountChange() {
  const bool byCount = CheckBoxByCount->isChecked();
  SpinColumns->setEnabled(byCount);
  SpinRows->setEnabled(byCount);
  LabelTimes->setEnabled(byCount);
  m_workspace.setEqualByCount(byCount);
  m_workspace.setEqualCounts(SpinColumns->value(), SpinRows->value());
  if (m_workspace.hasPicture()) showEqualPieces();
}

void TForm1::loadCountSettings(QStringList& errors) {
  const CountSetting s = loadCountSetting(errors);
  {
    // Without the blockers CountChange could run after each setter and pass on a mixture, such as
    // the new columns with the old rows.
    const QSignalBlocker b1(CheckBoxByCount), b2(SpinColumns), b3(SpinRows);
    CheckBoxByCount->setChecked(s.byCount);
    SpinColumns->setValue(s.columns);
    SpinRows->setValue(s.rows);
  }
  // The blocked signals reach nobody, so the workspace gets the loaded values through this one
  // call.
  CountChange();
}

void TForm1::saveCountSettings() const {
  saveCountSetting({CheckBoxByCount->isChecked(), SpinColumns->value(), SpinRows->value()});
}

}  // namespace kt::app
