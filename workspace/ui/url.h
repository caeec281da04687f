#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "workspace/rect_layout.h"

namespace kt::workspace {

// The rectangle properties dialog: link, alternative text and mouse-over
// image of one rectangle. Modeless and on top; OK stores the three texts
// into the record numbered EditedRect (Enter presses it), the close box,
// Cancel and Esc store nothing.
class TForm2 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm2(QWidget* parent = nullptr);

  // Fills the dialog for a rectangle and shows it; an open dialog is
  // refilled and its unsaved edits are lost. It opens with the focus in the
  // address field, its text selected so typing replaces it.
  void openFor(const RectProperties& rect);
  void Button1Click();

  int EditedRect = 0;

  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLineEdit* Edit1;
  QLineEdit* Edit2;
  QLineEdit* Edit3;
  QPushButton* Button1;
  // Closes the dialog as its close box does, storing nothing.
  QPushButton* CancelButton;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool m_openedAfresh = false;

 signals:
  // OK: the texts for the record numbered n.
  void stored(int n, const QString& url, const QString& moImg, const QString& alt);
};

}  // namespace kt::workspace
