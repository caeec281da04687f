/*
 * Builds the main window's controls in code and keeps them in step with the chosen piece format
 * and page style. The constructor makes the upper area with the picture and its scroll strips,
 * then the lower area with the layout tabs and the output panel, and runs FormCreate last.
 * Controls inside a panel have fixed places, while resizeEvent places the panels themselves. User
 * input reaches the handlers through signals, many of them connected only after a control is
 * filled, so that filling it runs no handler. The selected... methods turn the controls' state
 * back into the core's values.
 */
#include "app/ui/unit1.h"

#include <QCloseEvent>
#include <QDir>
#include <QFont>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "app/ui/fm3.h"
#include "app/ui/help_window.h"
#include "pages/zoom_layout.h"
#include "pieces/piece_format.h"
#include "widgets/artwork.h"
#include "workspace/ui/picture_view.h"

namespace kt::app {

namespace {

// Both the smallest and the first size of the window. The widths inside the lower area count on
// it: 624 less the output panel's 305 leaves 319 pixels for the layout tabs.
constexpr int kDesignWidth = 624;
constexpr int kDesignHeight = 400;
// Thickness in pixels of the left and bottom strips beside the viewport.
constexpr int kStrip = 16;

// The parent owns the button and geometry is in the parent's coordinates. An empty hint gives no
// tooltip.
QPushButton* makeButton(QWidget* parent, const QString& caption, const QString& hint,
                        const QRect& geometry) {
  auto* b = new QPushButton(caption, parent);
  b->setToolTip(hint);
  b->setGeometry(geometry);
  return b;
}

QLabel* makeLabel(QWidget* parent, const QString& text, const QRect& geometry) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(geometry);
  return l;
}

}  // namespace

// Joins the entries with a line break between each two, so that every entry takes a row of its
// own: the 16 entries give 15 breaks, the empty ones show as blank rows, and "F1" stays together
// on one row.
QString TForm1::verticalHelpText() {
  const char* lines[] = {"P", "r", "e", "s", "s", "",  "F1", "",
                         "f", "o", "r", "",  "H", "e", "l",  "p"};
  QString text;
  for (const char* line : lines) {
    // True for every entry but the first. The pointer comparison would matter only if the first
    // entry were empty, when text alone could not tell the first row from the second.
    if (!text.isEmpty() || line != lines[0]) text += QStringLiteral("\n\r");
    text += QString::fromLatin1(line);
  }
  return text;
}

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Korvo Tilvara 1.3"));
  setWindowIcon(widgets::programIcon());
  setAcceptDrops(true);
  // The design font; where it is missing, the system's sans serif at the
  // same size. The controls' places are laid out for it.
  QFont designFont(QStringLiteral("MS Sans Serif"));
  designFont.setPointSize(8);
  designFont.setStyleHint(QFont::SansSerif);
  setFont(designFont);
  // The window is still hidden, so Qt holds the resize event back until just before the first
  // show. That matters because resizeEvent uses panels which are built only further down; showing
  // the window before them would use unset pointers.
  setMinimumSize(kDesignWidth, kDesignHeight);
  resize(kDesignWidth, kDesignHeight);
  // The header gives most control pointers no initial value, so the two build calls come before
  // everything that reads a control.
  buildUpperArea();
  buildLowerArea();
  installHelp(this, 1);
  connectLayoutControls();
  buildZoom();
  buildShortcuts();
  buildRecent();
  FormCreate();
}

// FormDestroy runs while the members and the child widgets still exist: the members go after this
// body, the widgets after them in the QWidget destructor.
TForm1::~TForm1() { FormDestroy(); }

// Makes the upper area without placing its panels, since their sizes depend on the window and are
// set in resizeEvent.
void TForm1::buildUpperArea() {
  Panel2 = new QWidget(this);
  Panel6 = new QWidget(Panel2);
  Panel7 = new QWidget(Panel2);
  Panel8 = new QWidget(Panel2);
  Panel8->setObjectName(QStringLiteral("Panel8"));
  Panel8->setAutoFillBackground(true);

  // Each strip holds a label and a scroll bar. The bar is made after the label and so lies above
  // it when both are visible.
  Label8 = new QLabel(Panel6);
  Label8->setAlignment(Qt::AlignCenter);
  ScrollBar1 = new QScrollBar(Qt::Vertical, Panel6);
  Label7Strip =
      new QLabel(QStringLiteral("Quality of pieces depends of screen colour depth "), Panel7);
  Label7Strip->setAlignment(Qt::AlignCenter);
  ScrollBar2 = new QScrollBar(Qt::Horizontal, Panel7);
  // With the range 0 to 0 the value cannot leave 0, so the bars stay still until they are given a
  // real range.
  for (QScrollBar* bar : {ScrollBar1, ScrollBar2}) {
    bar->setRange(0, 0);
    bar->setValue(0);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->hide();
  }
  connect(ScrollBar1, &QScrollBar::valueChanged, this, [this] { ScrollBar1Change(); });
  connect(ScrollBar2, &QScrollBar::valueChanged, this, [this] { ScrollBar2Change(); });

  // As a child of the viewport panel the picture view is clipped to it, so it may be larger than
  // the panel or moved partly outside.
  Image1 = new kt::workspace::PictureView(Panel8);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->move(0, 0);
}

void TForm1::buildLowerArea() {
  Panel1 = new QWidget(this);
  PageControl1 = new QTabWidget(Panel1);
  TabSheet1 = buildEqualPiecesPage();
  TabSheet2 = buildLinesPage();
  TabSheet3 = buildRectanglesPage();
  // The order of the tabs is fixed: setPageFromCode casts a tab's index straight to the
  // workspace's LayoutPage.
  PageControl1->addTab(TabSheet1, QStringLiteral("Equal pieces"));
  PageControl1->addTab(TabSheet2, QStringLiteral("Custom lines"));
  PageControl1->addTab(TabSheet3, QStringLiteral("Custom pieces"));
  // Connected after the tabs are added, because the first addTab already makes its page current
  // and emits the signal, at a time when the output panel does not exist. The flag mutes page
  // changes made by setPageFromCode.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
    if (!m_settingPage) PageControl1Change();
  });
  Panel5 = buildOutputPanel();
}

// The page is made without a parent; addTab in buildLowerArea gives it to the tab widget. The same
// holds for the other two pages.
QWidget* TForm1::buildEqualPiecesPage() {
  auto* page = new QWidget;
  Panel4 = new QWidget(page);
  auto* fill = new QVBoxLayout(page);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(Panel4);
  Label3 = makeLabel(Panel4, QStringLiteral("1 piece"), QRect(8, 6, 150, 16));
  Label4 = makeLabel(Panel4, QStringLiteral("Select size of pieces:"), QRect(8, 26, 150, 16));
  Label1 = makeLabel(Panel4, QStringLiteral("Width:"), QRect(8, 48, 80, 20));
  Label2 = makeLabel(Panel4, QStringLiteral("Height:"), QRect(150, 48, 80, 20));
  ComboBox1 = new QComboBox(Panel4);
  ComboBox2 = new QComboBox(Panel4);
  // The user may type a size that is not in the list, and NoInsert keeps Enter from adding the
  // typed text as a new item.
  for (QComboBox* box : {ComboBox1, ComboBox2}) {
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
  }
  ComboBox1->setGeometry(8, 66, 110, 22);
  ComboBox2->setGeometry(150, 66, 110, 22);
  ComboBox1->setEditText(QStringLiteral("Width"));
  ComboBox2->setEditText(QStringLiteral("Height"));
  // Both signals, activated and textEdited, come from the user alone. Code that fills the lists or
  // sets their text therefore does not run the handlers, and has to call them itself if it wants
  // their effect.
  connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
  connect(ComboBox2, &QComboBox::activated, this, [this] { ComboBox2Change(); });
  connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, [this] { ComboBox1Change(); });
  connect(ComboBox2->lineEdit(), &QLineEdit::textEdited, this, [this] { ComboBox2Change(); });
  buildCountControls(Panel4);
  Panel4->installEventFilter(this);
  return page;
}

QWidget* TForm1::buildLinesPage() {
  auto* page = new QWidget;
  Label6 = makeLabel(page, QStringLiteral("1 piece"), QRect(8, 6, 150, 16));
  Label7 =
      makeLabel(page, QStringLiteral("Use mouse to draw spliting lines!"), QRect(8, 26, 200, 16));
  Button4 = makeButton(page, QStringLiteral("&Undo"), QStringLiteral("Remove last drawed line"),
                       QRect(8, 50, 75, 25));
  Button5 = makeButton(page, QStringLiteral("Remove &All"),
                       QStringLiteral("Remove all drawed lines"), QRect(90, 50, 75, 25));
  // No line is drawn yet, so there is nothing to undo or remove.
  Button4->setEnabled(false);
  Button5->setEnabled(false);
  GroupBox1 = new QGroupBox(QStringLiteral("Cutting files:"), page);
  GroupBox1->setGeometry(200, 4, 100, 80);
  Button6 = makeButton(GroupBox1, QStringLiteral("Save"), QString(), QRect(12, 20, 75, 25));
  Button7 = makeButton(GroupBox1, QStringLiteral("Load"), QString(), QRect(12, 48, 75, 25));
  // The buttons are hidden one by one as well as their box. Qt keeps a child that was hidden
  // explicitly hidden when its parent is shown, so showing the group means showing all three.
  GroupBox1->hide();
  Button6->hide();
  Button7->hide();
  return page;
}

QWidget* TForm1::buildRectanglesPage() {
  auto* page = new QWidget;
  Label10 = makeLabel(page, QStringLiteral("0 rectangle"), QRect(8, 6, 150, 16));
  Label11 = makeLabel(page, QStringLiteral("Use mouse to draw spliting rectangles!"),
                      QRect(8, 24, 222, 16));
  Label12 = makeLabel(page, QStringLiteral("Double click to edit its Properties !"),
                      QRect(8, 40, 222, 16));
  // The numbers run the other way round than on the lines page: here the higher one, Button11, is
  // Undo and Button10 is Remove All, while there Button4 is Undo and Button5 is Remove All.
  Button11 = makeButton(page, QStringLiteral("&Undo"), QStringLiteral("Remove last drawed line"),
                        QRect(8, 60, 75, 25));
  Button10 = makeButton(page, QStringLiteral("Remove &All"),
                        QStringLiteral("Remove all drawed lines"), QRect(90, 60, 75, 25));
  Button10->setEnabled(false);
  Button11->setEnabled(false);
  GroupBox2 = new QGroupBox(QStringLiteral("Cutting files:"), page);
  GroupBox2->setGeometry(232, 4, 82, 80);
  Button8 = makeButton(GroupBox2, QStringLiteral("Save"), QString(), QRect(8, 20, 66, 25));
  Button9 = makeButton(GroupBox2, QStringLiteral("Load"), QString(), QRect(8, 48, 66, 25));
  GroupBox2->hide();
  Button8->hide();
  Button9->hide();
  return page;
}

// Needs Panel1 as parent. Panel5 is assigned only when this returns, so the helpers called from
// here get the panel as an argument and must not use Panel5.
QWidget* TForm1::buildOutputPanel() {
  auto* panel = new QWidget(Panel1);
  Label9 = makeLabel(panel, QStringLiteral("Save As"), QRect(8, 6, 60, 16));
  // One button per listed piece format, in the list's order; the first
  // three are JPEG, BMP and GIF in a column, the others in a row below.
  const auto formats = kt::pieces::pieceFormats();
  for (std::size_t i = 0; i < formats.size(); ++i) {
    auto* r = new QRadioButton(formats[i]->caption(), panel);
    const int n = static_cast<int>(i);
    // For example, the third format (n = 2) lands at y = 26 + 48 = 74 in the column, the fourth (n
    // = 3) at x = 8 in the row below and the fifth at x = 78. The panel's 305 pixels hold four
    // buttons in that row.
    r->setGeometry(n < 3 ? QRect(8, 26 + 24 * n, 64, 20) : QRect(8 + 70 * (n - 3), 96, 58, 20));
    // Setting a button from code does not emit clicked. So checking JPEG below does not reach
    // ShowQuality before the quality controls exist, and code that checks a format button must
    // call ShowQuality and ShowAlsoFormats itself.
    connect(r, &QRadioButton::clicked, this, [this] {
      ShowQuality();
      ShowAlsoFormats();
    });
    // The format pointer is kept after the local list is gone, so it must point to an object that
    // outlives the window.
    m_formatButtons.emplace_back(r, formats[i]);
  }
  CheckBoxLossless = new QCheckBox(QStringLiteral("L&ossless"), panel);
  CheckBoxLossless->setToolTip(QStringLiteral("Lossless coding of WebP pieces"));
  CheckBoxLossless->setGeometry(150, 72, 70, 20);
  CheckBoxLossless->hide();
  connect(CheckBoxLossless, &QCheckBox::toggled, this, [this] { ShowLossless(); });
  GifCompressionBox = new QComboBox(panel);
  GifCompressionBox->addItem(QStringLiteral("Runs"));
  GifCompressionBox->addItem(QStringLiteral("LZW"));
  GifCompressionBox->setToolTip(
      QStringLiteral("GIF image data: run-length codes, or LZW (much smaller for photos)"));
  GifCompressionBox->setGeometry(76, 73, 66, 22);
  GifPaletteBox = new QComboBox(panel);
  GifPaletteBox->addItem(QStringLiteral("Standard"));
  GifPaletteBox->addItem(QStringLiteral("Adaptive"));
  GifPaletteBox->addItem(QStringLiteral("Web"));
  GifPaletteBox->setToolTip(
      QStringLiteral("GIF palette: Standard (as earlier versions), Adaptive (each piece its own "
                     "256 colours, rectangles of photos included) or Web (the fixed colour cube)"));
  GifPaletteBox->setGeometry(143, 73, 76, 22);
  GifPaletteBox->hide();
  // Names for the first three buttons of the list; at() throws if the list has fewer than three
  // formats.
  RadioButton1 = m_formatButtons.at(0).first;
  RadioButton2 = m_formatButtons.at(1).first;
  RadioButton3 = m_formatButtons.at(2).first;
  // Radio buttons with the same parent exclude each other, so from here on one format is checked.
  RadioButton1->setChecked(true);
  // A line edit that serves as a plain caption: no frame, no focus, no typing and a transparent
  // background.
  Edit7 = new QLineEdit(QStringLiteral("Quality:"), panel);
  Edit7->setFrame(false);
  Edit7->setReadOnly(true);
  Edit7->setFocusPolicy(Qt::NoFocus);
  Edit7->setStyleSheet(QStringLiteral("background: transparent"));
  Edit7->setGeometry(78, 26, 60, 18);
  SpinEdit5 = new QSpinBox(panel);
  // The spin box clamps to this range, so a value set from code outside it, say 5, becomes 10.
  SpinEdit5->setRange(10, 100);
  SpinEdit5->setValue(100);
  SpinEdit5->setGeometry(78, 46, 60, 22);

  Panel3 = new QFrame(panel);
  Panel3->setFrameShape(QFrame::Panel);
  Panel3->setFrameShadow(QFrame::Raised);
  Panel3->setToolTip(QStringLiteral("Additional information"));
  Panel3->setGeometry(150, 10, 56, 56);
  Panel3->installEventFilter(this);
  Image3 = new QLabel(Panel3);
  Image3->setGeometry(3, 3, 50, 50);
  Image3->setPixmap(QPixmap::fromImage(widgets::informationPicture()));
  Image3->setToolTip(QStringLiteral("Additional information"));
  // The picture covers all of the panel but a border of 3 pixels. Mouse events over it go to the
  // label first, so both widgets are watched.
  Image3->installEventFilter(this);

  Button1 = makeButton(panel, QStringLiteral("&Load"), QStringLiteral("Load an image file"),
                       QRect(222, 6, 75, 25));
  Button2 = makeButton(panel, QStringLiteral("&Split"),
                       QStringLiteral("Split image, save piece and build HTML file"),
                       QRect(222, 36, 75, 25));
  Button3 = makeButton(panel, QStringLiteral("&Exit"), QStringLiteral("Exit Program"),
                       QRect(222, 66, 75, 25));
  Button2->hide();

  PageStyleBox = new QComboBox(panel);
  PageStyleBox->setToolTip(QStringLiteral("Style of the HTML page"));
  // Each item carries its style's word as data, and selectedPageStyle looks the style up by that
  // word, so the captions may change freely. The signal is connected after this loop, because the
  // first item added changes the index and ShowPageSettings needs controls made further down.
  for (const kt::pages::PageStyleRow& style : kt::pages::pageStyles()) {
    PageStyleBox->addItem(QString::fromLatin1(style.caption), style.word());
  }
  PageStyleBox->setGeometry(54, 3, 92, 21);
  // Lossless JPEG pieces of a pyramid are its full-resolution tiles alone.
  connect(PageStyleBox, &QComboBox::currentIndexChanged, this, [this] {
    ShowPageSettings();
    ShowLossless();
  });
  DensityBox = new QComboBox(panel);
  // The item's index plus one is the density, so 2x is index 1; the loop must start at 1 and leave
  // no gap.
  for (int density = 1; density <= 3; ++density) {
    DensityBox->addItem(QStringLiteral("Density %1x").arg(density));
  }
  DensityBox->setToolTip(
      QStringLiteral("Device pixels per CSS pixel of the picture: above 1x every piece is also "
                     "written for each lower density, and the page offers them (responsive, "
                     "e-mail and image-map pages)"));
  DensityBox->setAccessibleName(QStringLiteral("Density"));
  DensityBox->setGeometry(200, 120, 97, 21);
  // Drawn cuts snap to the density's multiples while it is above 1.
  connect(DensityBox, &QComboBox::currentIndexChanged, this, [this] { ShowLossless(); });
  buildAlsoFormats(panel);
  BaseUrlLabel = makeLabel(panel, QStringLiteral("Base URL:"), QRect(8, 122, 54, 16));
  BaseUrlEdit = new QLineEdit(panel);
  BaseUrlEdit->setToolTip(
      QStringLiteral("Absolute address put before every picture of the e-mail page"));
  BaseUrlEdit->setPlaceholderText(QStringLiteral("https://example.com/pictures/"));
  BaseUrlEdit->setGeometry(62, 120, 134, 21);
  BaseUrlLabel->setBuddy(BaseUrlEdit);
  buildZoomTiles(panel);
  // Touches the density box, the base address, the "Also" boxes and the zoom controls, so it has
  // to follow the making of all of them.
  ShowPageSettings();
  buildSaveIn(panel);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  buildLoadOptions();
  buildSplitSeveral(panel);
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  return panel;
}

// Places the panels from the window's size, with the lower area at the bottom edge and the upper
// one taking the rest. At 624 x 400 the lower area starts at y = 232 and the viewport is 608 x
// 216. The max calls keep positions and sizes from going negative in a smaller window.
void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int w = width(), h = height();
  // The design's 120 pixels and rows below for the formats beyond the
  // first three, the page's settings and the Save in folder.
  const int lowerHeight = 168;
  Panel1->setGeometry(0, std::max(0, h - lowerHeight), w, lowerHeight);
  // The output panel keeps its width at the right edge; the tabs alone grow and shrink with the
  // window.
  Panel5->setGeometry(std::max(0, w - 305), 0, 305, lowerHeight);
  PageControl1->setGeometry(0, 0, std::max(0, w - 305), lowerHeight);
  const int upperHeight = std::max(0, h - lowerHeight);
  Panel2->setGeometry(0, 0, w, upperHeight);
  Panel7->setGeometry(0, std::max(0, upperHeight - kStrip), w, kStrip);
  Panel6->setGeometry(0, 0, kStrip, std::max(0, upperHeight - kStrip));
  Panel8->setGeometry(kStrip, 0, std::max(0, w - kStrip), std::max(0, upperHeight - kStrip));
  Label8->setGeometry(0, 0, Panel6->width(), Panel6->height());
  Label7Strip->setGeometry(0, 0, Panel7->width(), Panel7->height());
  // Runs last, when the panels already have their new sizes.
  FormResize();
}

// The Exit button comes through here too, since Button3Click calls close(). FormClose returns
// nothing, so it has no say in whether the window closes.
void TForm1::closeEvent(QCloseEvent* event) {
  FormClose();
  QWidget::closeEvent(event);
}

void TForm1::Button3Click() { close(); }

// Asks the checked format what it supports instead of testing for single formats; the palette box
// alone is tied to GIF. ShowLossless comes last, as lossless JPEG pieces turn the quality off
// again.
void TForm1::ShowQuality() {
  const kt::pieces::PieceFormat& format = kt::pieces::pieceFormat(selectedFormat());
  Edit7->setVisible(format.takesQuality());
  SpinEdit5->setVisible(format.takesQuality());
  CheckBoxLossless->setVisible(format.takesLossless());
  GifPaletteBox->setVisible(format.format() == kt::pieces::Format::Gif);
  ShowLossless();
}

// These controls share the row of the base address and the density box and partly overlap them, so
// ShowPageSettings must never show both sets together.
void TForm1::buildZoomTiles(QWidget* panel) {
  ZoomTileLabel = makeLabel(panel, QStringLiteral("Tiles:"), QRect(8, 122, 34, 16));
  ZoomTileBox = new QSpinBox(panel);
  ZoomTileBox->setRange(1, kt::pages::kMostTileSize);
  // The first value comes from a default ZoomTiles, so the box and the page library start from the
  // same size.
  ZoomTileBox->setValue(kt::pages::ZoomTiles{}.size);
  ZoomTileBox->setSuffix(QStringLiteral(" px"));
  ZoomTileBox->setToolTip(QStringLiteral("Size of the zoom page's square tiles, in pixels"));
  ZoomTileBox->setGeometry(44, 120, 82, 21);
  ZoomTileLabel->setBuddy(ZoomTileBox);
  ZoomLayoutLabel = makeLabel(panel, QStringLiteral("Layout:"), QRect(136, 122, 44, 16));
  ZoomLayoutBox = new QComboBox(panel);
  ZoomLayoutBox->addItem(QStringLiteral("Deep Zoom"),
                         kt::pages::zoomLayoutWord(kt::pages::ZoomLayout::Dzi));
  ZoomLayoutBox->addItem(QStringLiteral("IIIF"),
                         kt::pages::zoomLayoutWord(kt::pages::ZoomLayout::Iiif));
  ZoomLayoutBox->setToolTip(
      QStringLiteral("How the tiles are laid out: a Deep Zoom pyramid, or a static IIIF tree "
                     "that IIIF viewers read from a plain file server"));
  ZoomLayoutBox->setGeometry(182, 120, 115, 21);
  ZoomLayoutLabel->setBuddy(ZoomLayoutBox);
}

// Changes what is visible and enabled but not the values: a typed address or tile size is still
// there when its style is chosen again.
void TForm1::ShowPageSettings() {
  const kt::pages::PageStyleRow& style = kt::pages::pageStyle(selectedPageStyle());
  // The row below the formats holds the e-mail page's base address, the
  // zoom page's tiles, or the "Also" formats for the other styles; the
  // density sits at its end for every style but Zoom.
  const bool base = style.takesBaseUrl;
  BaseUrlLabel->setEnabled(base);
  BaseUrlEdit->setEnabled(base);
  BaseUrlLabel->setVisible(base);
  BaseUrlEdit->setVisible(base);
  for (const auto& [box, format] : m_alsoFormatBoxes) box->setVisible(!base && !style.pyramid);
  ShowAlsoFormats();
  DensityBox->setVisible(!style.pyramid);
  // For the classic style the box stays visible but disabled. Its choice is not reset here, so a
  // disabled box can still show 2x or 3x.
  DensityBox->setEnabled(!style.classic() && !style.pyramid);
  // The casts give the list one element type, which a loop over a braced list of different widget
  // classes needs.
  for (QWidget* zoom :
       {static_cast<QWidget*>(ZoomTileLabel), static_cast<QWidget*>(ZoomTileBox),
        static_cast<QWidget*>(ZoomLayoutLabel), static_cast<QWidget*>(ZoomLayoutBox)}) {
    zoom->setVisible(style.pyramid);
  }
}

kt::pages::ZoomTiles TForm1::selectedZoomTiles() const {
  // Starts from the defaults, then takes the size and the layout from the boxes; a word that names
  // no layout falls back to Deep Zoom.
  kt::pages::ZoomTiles tiles;
  tiles.size = ZoomTileBox->value();
  tiles.layout = kt::pages::findZoomLayout(ZoomLayoutBox->currentData().toString())
                     .value_or(kt::pages::ZoomLayout::Dzi);
  return tiles;
}

kt::pages::PageStyle TForm1::selectedPageStyle() const {
  const kt::pages::PageStyleRow* style =
      kt::pages::findPageStyle(PageStyleBox->currentData().toString());
  // A word that names no style gives Classic, so callers always get a valid style.
  return style != nullptr ? style->style : kt::pages::PageStyle::Classic;
}

kt::pieces::Format TForm1::selectedFormat() const {
  for (const auto& [button, format] : m_formatButtons) {
    if (button->isChecked()) return format->format();
  }
  // Reached only when no button is checked.
  return kt::pieces::Format::Jpeg;
}

void TForm1::ShowAboutBox() {
  // There is no box to show until setAboutBox has been called.
  if (m_about == nullptr) return;
  m_about->show();
  m_about->raise();
}

// The index must be that of a tab, 0 to 2, as it is also cast to the workspace's page.
// setCurrentIndex emits its signal before it returns, so the flag needs to be set just around that
// call. As PageControl1Change is skipped, the workspace is told of the page here.
void TForm1::setPageFromCode(int index) {
  m_settingPage = true;
  PageControl1->setCurrentIndex(index);
  m_settingPage = false;
  m_workspace.setPageFromCode(static_cast<kt::workspace::LayoutPage>(index));
}

}  // namespace kt::app
