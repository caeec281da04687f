#pragma once

#include <QWidget>
#include <vector>

namespace kt::setup {

// The setup window set in creation order: Tfs1 (the main window of setup
// mode), Tfs2, Tfs3, Tfdir. All are created hidden.
std::vector<QWidget*> createSetupWindows();
// Tu1, the first uninstall window (switch /S).
QWidget* createUninstallFirst();
// Tu2, the uninstall confirmation (switch /U).
QWidget* createUninstallConfirm();

}  // namespace kt::setup
