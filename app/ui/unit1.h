#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "gif/gif_settings.h"
#include "pages/page_style.h"
#include "pieces/piece_format.h"
#include "split/lossless_source.h"
#include "split/split_command.h"
#include "workspace/viewport.h"
#include "workspace/workspace.h"

class QMenu;
class QWheelEvent;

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
  // Equal pieces by count: columns x rows instead of the lists' sizes.
  QCheckBox* CheckBoxByCount = nullptr;
  QSpinBox* SpinColumns = nullptr;
  QLabel* LabelTimes = nullptr;
  QSpinBox* SpinRows = nullptr;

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
  // Beside the GIF button: the GIF pieces' image data, run-length codes
  // (the first item) or LZW.
  QComboBox* GifCompressionBox;
  // Shown while GIF is chosen: the GIF pieces' palette, in the order of
  // kt::gif::GifPalette (standard, adaptive, web).
  QComboBox* GifPaletteBox;
  // Below the format buttons: the formats every piece is written in as
  // well, which the responsive and image-map pages offer ahead of the
  // chosen one (unit1_also_formats.cpp).
  QCheckBox* CheckBoxAlsoAvif;
  QCheckBox* CheckBoxAlsoWebp;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;
  // The page settings, beside Save As: the page style and, for the e-mail
  // page, the base address of its pictures.
  QComboBox* PageStyleBox;
  // Device pixels per CSS pixel of the picture, 1 to 3 (the item's index
  // plus one); for the styles that offer pieces at several densities.
  QComboBox* DensityBox;
  QLabel* BaseUrlLabel;
  QLineEdit* BaseUrlEdit;
  // In the base address's row while the Zoom style is chosen: the size of
  // the zoom page's tiles and their layout (the items hold the layouts'
  // words: Deep Zoom first, then IIIF).
  QLabel* ZoomTileLabel;
  QSpinBox* ZoomTileBox;
  QLabel* ZoomLayoutLabel;
  QComboBox* ZoomLayoutBox;
  // "Split several...": the active layout applied to pictures chosen in a
  // file dialog, each into its own folder (unit1_split_several.cpp).
  QPushButton* ButtonSplitSeveral = nullptr;
  // The Save in row below them: the folder in which the output folder is
  // made (elided; empty setting: the start folder) and its folder dialog.
  QLabel* SaveInLabel;
  QLabel* SaveInPath;
  QToolButton* SaveInButton;

  // The zoom of the picture: its factor, and its menu (fit to window, 100 %,
  // zoom in, zoom out), in the viewport's top right corner.
  QToolButton* ZoomButton = nullptr;
  // The recent pictures' drop-down at the right end of the Load button.
  QToolButton* RecentButton = nullptr;
  QMenu* RecentMenu = nullptr;

  // The loaded picture's JPEG data for lossless pieces (of a preview only
  // its header).
  const kt::split::LoadedJpeg& pictureJpeg() const { return m_pictureJpeg; }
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
  // Save in (unit1_save_in.cpp): the folder dialog of the "..." button,
  // the chosen folder (empty: the start folder), and showing it.
  void SaveInButtonClick();
  void setSaveInFolder(const QString& folder);
  const QString& saveInFolder() const { return m_saveIn; }
  void ShowSaveIn();
  // The Lossless box for the chosen format and picture; while lossless JPEG
  // pieces are chosen: quality off, snapping on, the grid in the counters.
  void ShowLossless();
  void ShowAboutBox();
  void ScrollBar1Change();
  void ScrollBar2Change();
  void PageControl1Change();
  void ComboBox1Change();
  void ComboBox2Change();
  // The By count box or a count changed (unit1_count.cpp).
  void CountChange();
  void Image1MouseDown(Qt::MouseButton button, int x, int y);
  void Image1MouseMove(Qt::MouseButtons buttons, int x, int y);
  void Image1MouseUp(int x, int y);
  void Image1DblClick(int x, int y);
  // A key on the picture while the rectangles page is active: the arrows
  // move the selection (Shift: farther), Delete removes it, Page Down and
  // Page Up select the next and the previous rectangle, Enter opens its
  // properties, Esc selects none. False for a key it does not take.
  bool Image1KeyDown(int key, Qt::KeyboardModifiers modifiers);
  // Scrolls the selected rectangle into the view.
  void showSelection();
  // The edit history of the active page (Ctrl+Z; Ctrl+Shift+Z, Ctrl+Y).
  void UndoEdit();
  void RedoEdit();
  // Runs an edit that may give the rectangles other numbers (Delete, undo,
  // redo); an open properties dialog whose rectangle it changed closes.
  void renumberingEdit(const std::function<void()>& edit);
  void Button2Click();
  void SplitSeveralClick();
  void Button6Click();
  void Button7Click();
  void Button8Click();
  void Button9Click();
  void Button4Click();
  void Button5Click();
  void Button10Click();
  void Button11Click();

  // Zoom: device pixels per picture pixel (unit1_zoom.cpp). setZoom keeps
  // the picture point under `at` (viewport coordinates) in place.
  double zoom() const { return m_zoom; }
  void setZoom(double factor, QPointF at);
  void ZoomFit();
  void ZoomActualSize();
  void ZoomIn();
  void ZoomOut();
  // The wheel over the viewport at `at` (its coordinates): scrolls (Shift:
  // across), Ctrl zooms about that point.
  bool Panel8Wheel(QWheelEvent* event, QPointF at);

  // Recent pictures (unit1_recent.cpp): loads the nth (from 0) as Load
  // does; one that is gone is named in a message and leaves the list.
  void LoadRecent(int index);
  const QStringList& recentPictures() const { return m_recentPictures; }

  // Steps of Load, callable without the dialog.
  void LoadPicture(const QString& file);
  void FitScrollBars();
  void LoadSettings();
  void SaveSettings();
  // The Load button's menu (right click): whether pictures are turned
  // upright and converted to sRGB as they load; each choice is stored at
  // once ("OrientPictures", "ConvertColors").
  QMenu* LoadOptionsMenu = nullptr;
  QAction* OrientAction = nullptr;
  QAction* ConvertColorsAction = nullptr;

  // Opens a file as the user would: a line (.tvl) or rectangle (.tvr)
  // cutting file as the Load of its page does, then that page is entered as
  // the user enters it; any other file as a picture, as Load does. Used by
  // drag and drop and by a file named on the command line. False when the
  // user chose to keep the drawn layouts rather than open the picture.
  bool openFile(const QString& path);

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
  // Local files dropped on the window are opened with openFile.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void buildUpperArea();
  void buildLowerArea();
  QWidget* buildEqualPiecesPage();
  void buildCountControls(QWidget* parent);
  void loadCountSettings(QStringList& errors);
  void saveCountSettings() const;
  QWidget* buildLinesPage();
  QWidget* buildRectanglesPage();
  QWidget* buildOutputPanel();
  void buildLoadOptions();
  void buildSplitSeveral(QWidget* panel);
  void buildAlsoFormats(QWidget* panel);
  // The "Also" boxes apply where the page offers formats and to formats
  // other than the chosen one.
  void ShowAlsoFormats();
  // The formats of the "Also" boxes that are checked, whether they apply
  // or not; and the stored choice put back.
  std::vector<kt::pieces::Format> checkedAlsoFormats() const;
  void loadAlsoFormats(QStringList& errors);
  void saveAlsoFormats() const;
  void buildSaveIn(QWidget* panel);
  void buildZoomTiles(QWidget* panel);
  kt::picture::AdjustOptions adjustOptions() const;

  // Shows the layouts' counters, instructions and button states.
  void showLayoutState();
  void showEqualPieces();
  // Asks for a cutting file name, proposing the name last saved to for that
  // kind of file (lastName, which it updates), and asks before an existing
  // file is replaced; empty when the user cancelled or kept the file.
  QString askSaveName(const char* filter, const char* extension, QString& lastName);
  // The cutting-file loads of the lines and rectangles pages once the file
  // is named.
  void loadLineFileFrom(const QString& file);
  void loadRectangleFileFrom(const QString& file);
  void connectLayoutControls();
  // Snapping for the mouse event the view hands on: off while Alt is held.
  void snapUnlessAlt();
  // The piece format of the checked format button.
  kt::pieces::Format selectedFormat() const;
  // The page style of the page style box.
  kt::pages::PageStyle selectedPageStyle() const;
  // The zoom page's tiles as the tile size box and the layout box say.
  kt::pages::ZoomTiles selectedZoomTiles() const;
  // Shows the picture after the workspace changed it.
  void showPicture();
  void buildZoom();
  // Zoom for a new picture: fitted when larger than the viewport.
  void zoomForNewPicture();
  void placeZoomButton();
  void buildShortcuts();
  void buildRecent();
  void fillRecentMenu();
  // Before a new picture replaces the layouts: asks whether the drawn ones
  // not saved may go; true when they may (or when there are none).
  bool mayDiscardLayouts();
  // A picture was loaded from the file: the title bar, the recent list.
  void pictureFileLoaded(const QString& file);
  void loadRecentFiles();
  void saveRecentFiles();
  // The split the window's controls ask for, without what the workspace
  // gives (picture, name, layout), the picture's JPEG data and the window's
  // GIF reduction default.
  kt::split::SplitRequest splitRequest() const;
  // Lossless JPEG pieces: whether they are chosen and available; the
  // counter line's addition for a page.
  bool losslessJpegChosen() const;
  QString losslessCounter(kt::workspace::LayoutPage page) const;
  // The Density box's choice where it applies, else 1.
  int selectedDensity() const;
  // The counter lines wrap in the room their pages give them, and what lies
  // below a counter moves down by the lines it takes beyond its first.
  void placeCounters();

  TAboutBox* m_about = nullptr;
  kt::workspace::TForm2* m_form2 = nullptr;
  // The names last saved to from the save dialog, one for each kind of cutting
  // file, so that neither page proposes the other's file.
  QString m_lastLineFileName = QStringLiteral("New");
  QString m_lastRectangleFileName = QStringLiteral("New");
  bool m_settingPage = false;
  std::vector<std::pair<QRadioButton*, const kt::pieces::PieceFormat*>> m_formatButtons;
  // The "Also" boxes, most preferred first, with their formats.
  std::vector<std::pair<QCheckBox*, kt::pieces::Format>> m_alsoFormatBoxes;
  kt::workspace::Workspace m_workspace;
  // The GIF reduction default of this window's splits, kept for its life.
  kt::gif::TReductionMethod m_gifReduction = kt::gif::TReductionMethod::FixedColorCube;
  // The largest picture loaded without asking, from the stored setting
  // "MaxPixels"; 0: the default (half the machine's memory).
  qint64 m_maxPixels = 0;
  // The most pieces a split writes without asking, from the stored setting
  // "MaxPieces".
  std::size_t m_maxPieces = kt::split::kDefaultMaxPieces;
  double m_zoom = 1.0;
  kt::workspace::WheelZoom m_wheelZoom;
  QStringList m_recentPictures;
  QString m_programTitle;
  // The loaded picture's JPEG data when it is a JPEG file.
  kt::split::LoadedJpeg m_pictureJpeg;
  // The Save in folder, stored as "SaveInFolder"; empty: the start folder.
  QString m_saveIn;
};

}  // namespace kt::app
