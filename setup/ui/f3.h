#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include "setup/installer.h"

namespace kt::setup {

class Tfs3;

// The installer's destination page. Its controls hold the choices that the
// completion page and the folder picker read.
class Tfs2 : public QWidget {
  Q_OBJECT

 public:
  explicit Tfs2(QWidget* parent = nullptr);

  void setPages(Tfs3* completionPage, QWidget* folderPicker);
  // The folder that holds setup.exe and the files to install (by default
  // the folder of the running program).
  void setSourceFolder(const QString& folder) { m_sourceFolder = folder; }

  // The install options that the controls describe.
  InstallOptions installOptions() const;

  QLineEdit* Edit1;  // destination text
  QPushButton* BrowseButton;
  QCheckBox* CheckBox1;   // "Create Program Manager group"
  QCheckBox* CheckBox2;   // "Create Desktop shortcut"
  QLineEdit* Edit2;       // group name
  QListWidget* ListBox1;  // existing program groups
  QPushButton* CancelButton;
  QPushButton* InstallButton;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void CheckBox1Click();
  void ListBox1Click(QListWidgetItem* item);
  void BrowseButtonClick();
  void CancelButtonClick();
  void InstallButtonClick();

  Tfs3* m_completionPage = nullptr;
  QWidget* m_folderPicker = nullptr;
  QString m_sourceFolder;
};

}  // namespace kt::setup
