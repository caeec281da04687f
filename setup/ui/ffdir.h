#pragma once

#include <QComboBox>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTreeView>
#include <QWidget>

namespace kt::setup {

class Tfs2;

// The folder picker of the destination page: a drive list over a folder
// tree. "&Select" turns the chosen folder into the destination text.
class Tfdir : public QWidget {
  Q_OBJECT

 public:
  explicit Tfdir(QWidget* parent = nullptr);

  void setDestinationPage(Tfs2* page) { m_destinationPage = page; }
  // The folder that the tree shows as chosen.
  QString shownFolder() const;

  QComboBox* DriveComboBox1;
  QTreeView* DirectoryListBox1;
  QPushButton* SelectButton;

 protected:
  bool event(QEvent* event) override;

 private:
  void FormActivate();
  void DriveComboBox1Change();
  void SelectButtonClick();
  void showFolder(const QString& folder);

  QFileSystemModel* m_model;
  Tfs2* m_destinationPage = nullptr;
};

}  // namespace kt::setup
