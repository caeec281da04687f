#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QWidget>
#include <optional>
#include <utility>
#include <vector>

#include "gif/gif_settings.h"
#include "split/lossless_jpeg.h"
#include "split/page_style.h"
#include "split/piece_format.h"
#include "workspace/workspace.h"

namespace kt::workspace {
class PictureView;
class TForm2;
}  // namespace kt::workspace

namespace kt::app {

class TAboutBox;

// The main window: the picture workspace above, the layout pages and the
// output panel below. Handlers read their controls, call the core and show
// the result; the rules live in the core libraries.
class TForm1 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  void setAboutBox(TAboutBox* about) { m_about = about; }
  void setPropertiesDialog(kt::workspace::TForm2* dialog);

  // Controls, named as the window's design names them.
  QWidget* Panel1;  // lower area
  QWidget* Panel2;  // upper area
  QFrame* Panel3;   // information picture's panel
  QWidget* Panel4;
  QWidget* Panel5;      // output panel
  QWidget* Panel6;      // left strip
  QWidget* Panel7;      // bottom strip
  QWidget* Panel8;      // viewport
  QLabel* Label7Strip;  // the bottom strip's caption
  QLabel* Label8;       // vertical help text of the left strip
  QScrollBar* ScrollBar1;
  QScrollBar* ScrollBar2;
  kt::workspace::PictureView* Image1;
  QLabel* Image3;

  QTabWidget* PageControl1;
  QWidget* TabSheet1;
  QWidget* TabSheet2;
  QWidget* TabSheet3;

  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QComboBox* ComboBox1;
  QComboBox* ComboBox2;

  QLabel* Label6;
  QLabel* Label7;
  QPushButton* Button4;
  QPushButton* Button5;
  QGroupBox* GroupBox1;
  QPushButton* Button6;
  QPushButton* Button7;

  QLabel* Label10;
  QLabel* Label11;
  QLabel* Label12;
  QPushButton* Button10;
  QPushButton* Button11;
  QGroupBox* GroupBox2;
  QPushButton* Button8;
  QPushButton* Button9;

  QLabel* Label9;
  QRadioButton* RadioButton1;
  QRadioButton* RadioButton2;
  QRadioButton* RadioButton3;
  QLineEdit* Edit7;
  QSpinBox* SpinEdit5;
  // Lossless WebP coding; JPEG pieces cut from a JPEG picture's own data.
  QCheckBox* CheckBoxLossless;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;
  // The page settings, beside Save As: the page style and, for the e-mail
  // page, the base address of its pictures.
  QComboBox* PageStyleBox;
  QLabel* BaseUrlLabel;
  QLineEdit* BaseUrlEdit;

  // The picture, its names, StartDir, the layouts and their marks.
  kt::workspace::Workspace& workspace() { return m_workspace; }
  const kt::workspace::Workspace& workspace() const { return m_workspace; }

  // Handlers.
  void FormCreate();
  void FormClose();
  void FormDestroy();
  void FormResize();
  void Button1Click();
  void Button3Click();
  void ShowQuality();
  void ShowPageSettings();
  // The Lossless box for the chosen format and picture; while lossless JPEG
  // pieces are chosen: quality off, snapping on, the grid in the counters.
  void ShowLossless();
  void ShowAboutBox();
  void ScrollBar1Change();
  void ScrollBar2Change();
  void PageControl1Change();
  void ComboBox1Change();
  void ComboBox2Change();
  void Image1MouseDown(Qt::MouseButton button, int x, int y);
  void Image1MouseMove(Qt::MouseButtons buttons, int x, int y);
  void Image1MouseUp(int x, int y);
  void Image1DblClick(int x, int y);
  void Button2Click();
  void Button6Click();
  void Button7Click();
  void Button8Click();
  void Button9Click();
  void Button4Click();
  void Button5Click();
  void Button10Click();
  void Button11Click();

  // Steps of Load, callable without the dialog.
  void LoadPicture(const QString& file);
  void FitScrollBars();
  void LoadSettings();
  void SaveSettings();

  // Makes the program's own folder the current folder.
  static void enterProgramFolder();
  static void enterProgramFolderQuietly();

  // Makes a page active from code, without the page-change steps.
  void setPageFromCode(int index);

  // The vertical help text of the left strip.
  static QString verticalHelpText();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildUpperArea();
  void buildLowerArea();
  QWidget* buildEqualPiecesPage();
  QWidget* buildLinesPage();
  QWidget* buildRectanglesPage();
  QWidget* buildOutputPanel();

  // Shows the layouts' counters, instructions and button states.
  void showLayoutState();
  void showEqualPieces();
  // Asks for a cutting file name, proposing the name last chosen.
  QString askSaveName(const char* filter, const char* extension);
  void connectLayoutControls();
  // The piece format of the checked format button.
  kt::split::Format selectedFormat() const;
  // The page style of the page style box.
  kt::split::PageStyle selectedPageStyle() const;
  // Shows the picture after the workspace changed it.
  void showPicture();
  // Lossless JPEG pieces: keeps the loaded file's JPEG data (none when it is
  // no JPEG file); whether they are chosen and available; the picture's
  // block grid; the counter line's addition for a page.
  void readPictureJpeg(const QString& file);
  bool losslessJpegChosen() const;
  kt::workspace::BlockGrid losslessGrid() const;
  QString losslessCounter(kt::workspace::LayoutPage page) const;

  TAboutBox* m_about = nullptr;
  kt::workspace::TForm2* m_form2 = nullptr;
  QString m_lastSaveName = QStringLiteral("New");
  bool m_settingPage = false;
  std::vector<std::pair<QRadioButton*, const kt::split::PieceFormat*>> m_formatButtons;
  kt::workspace::Workspace m_workspace;
  // The GIF reduction default of this window's splits, kept for its life.
  kt::gif::TReductionMethod m_gifReduction = kt::gif::TReductionMethod::FixedColorCube;
  // The largest picture loaded without asking, from the stored setting
  // "MaxPixels"; 0: the default (half the machine's memory).
  qint64 m_maxPixels = 0;
  // The loaded picture's file and header when it is a JPEG file, and the
  // EXIF orientation it was turned upright by (1: none).
  QByteArray m_jpegFile;
  std::optional<kt::split::JpegBlocks> m_jpegBlocks;
  int m_jpegOrientation = 1;
};

}  // namespace kt::app
