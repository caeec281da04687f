#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>
#include <functional>
#include <optional>

#include "workspace/rect_layout.h"

namespace kt::workspace {

// The rectangle properties dialog: link, alternative text and mouse-over
// image of one rectangle, and its place in numbers. Modeless and on top; OK
// stores the three texts into the record numbered EditedRect (Enter presses
// it), with the place when its numbers were changed; the close box, Cancel
// and Esc store nothing.
class TForm2 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm2(QWidget* parent = nullptr);

  // What OK does with the texts for record n and the place (nullopt: the
  // numbers are as the dialog opened with them). It returns why the place
  // was refused, and the dialog stays open saying so; empty: stored.
  using Store = std::function<QString(int n, const QString& url, const QString& moImg,
                                      const QString& alt, std::optional<RectPlace> place)>;
  void setStore(Store store) { m_store = std::move(store); }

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
  // The place: left and top edges, width and height, in picture pixels.
  QLabel* LabelX;
  QLabel* LabelY;
  QLabel* LabelWidth;
  QLabel* LabelHeight;
  QSpinBox* EditX;
  QSpinBox* EditY;
  QSpinBox* EditWidth;
  QSpinBox* EditHeight;
  // Why OK did not store the place; empty otherwise.
  QLabel* ProblemLabel;
  QPushButton* Button1;
  // Closes the dialog as its close box does, storing nothing.
  QPushButton* CancelButton;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  RectPlace enteredPlace() const;

  bool m_openedAfresh = false;
  RectPlace m_shownPlace;
  Store m_store;
};

}  // namespace kt::workspace
