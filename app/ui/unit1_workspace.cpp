// TForm1: Load, the viewport's scroll bars and the equal pieces page.
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QSignalBlocker>

#include "app/file_filter.h"
#include "app/ui/file_dialogs.h"
#include "app/ui/messages.h"
#include "app/ui/unit1.h"
#include "platform/error.h"
#include "workspace/ui/picture_view.h"
#include "workspace/viewport.h"

namespace kt::app {

using kt::workspace::LayoutPage;

// Throws when the folder cannot be entered, so in Button1Click a failure here ends the command
// before the page changes or the dialog opens.
void TForm1::enterProgramFolder() {
  const QString folder = QCoreApplication::applicationDirPath();
  if (!QDir::setCurrent(folder)) {
    throw kt::Error(QStringLiteral("Cannot enter the folder %1").arg(folder).toStdString());
  }
}

// The same change of folder with the result ignored: on failure the current folder stays as it was
// and nothing is thrown.
void TForm1::enterProgramFolderQuietly() {
  QDir::setCurrent(QCoreApplication::applicationDirPath());
}

void TForm1::Button1Click() {
  enterProgramFolder();
  setPageFromCode(static_cast<int>(LayoutPage::EqualPieces));
  // The page is switched and left before the dialog opens, so cancelling the dialog still leaves
  // the window on the equal pieces page.
  m_workspace.leaveForLoad();
  showLayoutState();
  const QString file = FileDialogs::openPicture(this, QString::fromLatin1(kPictureFilter));
  // The order of the tests matters: the question about unsaved layouts comes only once a file is
  // chosen, and a cancelled dialog asks nothing.
  if (!file.isEmpty() && mayDiscardLayouts()) LoadPicture(file);
  enterProgramFolder();
}

// An empty question means there is nothing to ask about, and the answer is yes without a dialog.
bool TForm1::mayDiscardLayouts() {
  const QString question = kt::workspace::discardQuestion(m_workspace.unsavedLayouts());
  return question.isEmpty() || Messages::confirm(question);
}

void TForm1::LoadPicture(const QString& file) {
  GroupBox1->show();
  GroupBox2->show();
  Button7->show();
  Button9->show();
  kt::picture::PictureBudget budget;
  budget.maxPixels = m_maxPixels;
  // A picture beyond the budget opens as a reduced preview.
  budget.preview = true;
  QString warning;
  try {
    warning = m_workspace.loadPicture(file, budget, adjustOptions());
  } catch (const kt::picture::PictureTooLarge& e) {
    // Nothing is allocated yet; the user decides.
    if (!Messages::confirm(QString::fromStdString(e.what()) +
                           QStringLiteral("\n\nLoad it anyway?"))) {
      // Refusing ends here, before m_pictureJpeg and the picture view are touched.
      enterProgramFolder();
      return;
    }
    budget.anyway = true;
    // This second load runs inside the handler, so whatever it throws goes on to the caller
    // instead of asking again.
    warning = m_workspace.loadPicture(file, budget, adjustOptions());
  }
  // A preview's split reads the file again; only its header is kept.
  m_pictureJpeg =
      kt::split::LoadedJpeg::read(file, adjustOptions().orient, m_workspace.pictureSize(),
                                  m_workspace.isPreview() ? kt::split::LoadedJpeg::Keep::Header
                                                          : kt::split::LoadedJpeg::Keep::Data);
  ShowLossless();
  // Must follow the new m_pictureJpeg: showEqualPieces, called from here, reads its grid to mark
  // the list entries.
  showPicture();
  pictureFileLoaded(file);
  Button2->show();
  ButtonSplitSeveral->show();
  enterProgramFolder();
  // The picture stays loaded; the user learns what is missing from it.
  if (!warning.isEmpty()) Messages::warning(warning);
}

void TForm1::showPicture() {
  zoomForNewPicture();
  Image1->setPreview(&m_workspace.picture(), m_workspace.pictureSize(),
                     m_workspace.previewReduction());
  showEqualPieces();
  Image1->move(0, 0);
  {
    const QSignalBlocker b1(ScrollBar1), b2(ScrollBar2);
    // FitScrollBars starts from the bars' values, so they go back to 0 first; otherwise the last
    // picture's position would carry over.
    ScrollBar1->setValue(0);
    ScrollBar2->setValue(0);
  }
  FitScrollBars();
  showLayoutState();
}

void TForm1::FormResize() { FitScrollBars(); }

void TForm1::FitScrollBars() {
  // The picture as large as it shows at the zoom.
  const auto fit = kt::workspace::fitScrollBars(Panel8->size(), Image1->size(), ScrollBar1->value(),
                                                ScrollBar2->value());
  const QSignalBlocker b1(ScrollBar1), b2(ScrollBar2);
  // The range goes before the value because Qt holds a value within the current range: with a
  // maximum of 100 still set, a new position of 250 would stop at 100.
  ScrollBar1->setRange(0, fit.vertical.maximum);
  ScrollBar1->setValue(fit.vertical.position);
  ScrollBar1->setGeometry(0, 0, Panel6->width(), fit.vertical.length);
  ScrollBar1->setVisible(fit.vertical.shown);
  Label8->setVisible(!fit.vertical.shown);
  ScrollBar2->setRange(0, fit.horizontal.maximum);
  ScrollBar2->setValue(fit.horizontal.position);
  ScrollBar2->setGeometry(Panel6->width(), 0, fit.horizontal.length, Panel7->height());
  ScrollBar2->setVisible(fit.horizontal.shown);
  Label7Strip->setVisible(!fit.horizontal.shown);
  // Without a left position from the fit, the picture keeps its x; the top is set each time.
  Image1->move(fit.pictureLeft.value_or(Image1->x()), fit.pictureTop);
  placeZoomButton();
}

void TForm1::ScrollBar1Change() {
  Image1->move(Image1->x(), kt::workspace::pictureTopFor(ScrollBar1->value()));
}

void TForm1::ScrollBar2Change() {
  // No value means the picture keeps its horizontal place.
  if (const auto left = kt::workspace::pictureLeftFor(ScrollBar2->value(), ScrollBar2->maximum())) {
    Image1->move(*left, Image1->y());
  }
}

void TForm1::showEqualPieces() {
  const auto& equal = m_workspace.equalPieces();
  // Refilling the lists changes their current index; blocked, this does not pass for a choice by
  // the user.
  const QSignalBlocker b1(ComboBox1), b2(ComboBox2);
  ComboBox1->clear();
  ComboBox1->addItems(equal.widthEntries());
  ComboBox1->setCurrentIndex(equal.widthIndex());
  ComboBox2->clear();
  ComboBox2->addItems(equal.heightEntries());
  ComboBox2->setCurrentIndex(equal.heightIndex());
  Label1->setText(equal.widthLabel());
  Label2->setText(equal.heightLabel());
  // By count the lists stand aside; counts that do not fit say why.
  ComboBox1->setEnabled(!equal.byCount());
  ComboBox2->setEnabled(!equal.byCount());
  const QString problem = equal.countProblem();
  // The counter is followed either by the lossless count or, when the counts do not fit, by "; "
  // and the problem.
  Label3->setText(equal.counterText() + (problem.isEmpty()
                                             ? losslessCounter(LayoutPage::EqualPieces)
                                             : QStringLiteral("; ") + problem));
  placeCounters();
  Image1->update();
  if (losslessJpegChosen()) {
    // Sizes whose pieces can be cut without loss.
    const auto grid = m_pictureJpeg.grid();
    const QSize size = m_workspace.pictureSize();
    for (int i = 0; i < ComboBox1->count(); ++i) {
      // Relies on widths() running in the same order as widthEntries(), which filled the box:
      // entry i is tested by width i.
      const int w = equal.widths()[static_cast<std::size_t>(i)];
      if (kt::jpeg::equalSizeOnGrid(w, size.width(), grid.width)) {
        ComboBox1->setItemText(i, kt::jpeg::gridMarkedEntry(ComboBox1->itemText(i)));
      }
    }
    for (int i = 0; i < ComboBox2->count(); ++i) {
      const int h = equal.heights()[static_cast<std::size_t>(i)];
      if (kt::jpeg::equalSizeOnGrid(h, size.height(), grid.height)) {
        ComboBox2->setItemText(i, kt::jpeg::gridMarkedEntry(ComboBox2->itemText(i)));
      }
    }
  }
}

// If entry 2 reads "100" and the user types "120", the texts differ and -1 is passed instead of 2.
// The lists are refilled only when the workspace returns true.
void TForm1::ComboBox1Change() {
  // Typing leaves the list without a chosen entry; the core snaps it back.
  const bool typed = ComboBox1->currentText() != ComboBox1->itemText(ComboBox1->currentIndex());
  if (m_workspace.selectPieceWidth(typed ? -1 : ComboBox1->currentIndex())) showEqualPieces();
}

void TForm1::ComboBox2Change() {
  const bool typed = ComboBox2->currentText() != ComboBox2->itemText(ComboBox2->currentIndex());
  if (m_workspace.selectPieceHeight(typed ? -1 : ComboBox2->currentIndex())) showEqualPieces();
}

}  // namespace kt::app
