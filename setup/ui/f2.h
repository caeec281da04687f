#pragma once

#include <QPushButton>
#include <QWidget>

namespace kt::setup {

// The installer's welcome page, the main window of setup mode.
class Tfs1 : public QWidget {
  Q_OBJECT

 public:
  explicit Tfs1(QWidget* parent = nullptr);

  // The page that "&Next >" shows.
  void setNextPage(QWidget* page) { m_nextPage = page; }

  QPushButton* CancelButton;
  QPushButton* NextButton;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void NextButtonClick();
  void CancelButtonClick();

  QWidget* m_nextPage = nullptr;
};

}  // namespace kt::setup
