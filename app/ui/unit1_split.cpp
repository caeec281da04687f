// TForm1: the Split command.
#include "app/ui/messages.h"
#include "app/ui/split_progress_dialog.h"
#include "app/ui/unit1.h"
#include "gif/gif_exception.h"
#include "platform/browser.h"
#include "split/split_command.h"
#include "workspace/page_change.h"
#include "workspace/ui/picture_view.h"

namespace kt::app {

using kt::workspace::LayoutPage;

namespace {

kt::split::Format selectedFormat(const TForm1& form) {
  if (form.RadioButton2->isChecked()) return kt::split::Format::Bmp;
  if (form.RadioButton3->isChecked()) return kt::split::Format::Gif;
  return kt::split::Format::Jpeg;
}

// Takes the active layout's marks off the picture for the time of the cut
// and puts them back afterwards, also when the split fails or is cancelled.
class MarksOff {
 public:
  MarksOff(TForm1& form, LayoutPage page) : m_form(form), m_page(page) {
    if (m_page == LayoutPage::CustomLines && m_form.lines.linesShown()) {
      m_form.lines.toggleLines(m_form.picture);
      m_lines = true;
    } else if (m_page == LayoutPage::CustomPieces) {
      m_form.rects.hideAllOutlines(m_form.picture);
    }
  }
  ~MarksOff() {
    // The split shares the picture's pixels; drawing the marks while it
    // still held them would copy the whole picture.
    if (m_lent) *m_lent = QImage();
    if (m_lines) {
      m_form.lines.toggleLines(m_form.picture);
    } else if (m_page == LayoutPage::CustomPieces) {
      m_form.rects.showAllOutlines(m_form.picture);
    }
  }
  MarksOff(const MarksOff&) = delete;
  MarksOff& operator=(const MarksOff&) = delete;

  // Lets the split read the picture without the marks until the marks go
  // back on.
  void lendPicture(QImage& to) {
    to = m_form.picture;
    m_lent = &to;
  }

 private:
  TForm1& m_form;
  LayoutPage m_page;
  bool m_lines = false;
  QImage* m_lent = nullptr;
};

}  // namespace

void TForm1::Button2Click() {
  const auto page = static_cast<LayoutPage>(activePage());
  kt::split::SplitRequest request;
  request.startDir = StartDir;
  request.pictureName = PictureName;
  request.format = selectedFormat(*this);
  request.quality = SpinEdit5->value();
  switch (page) {
    case LayoutPage::EqualPieces:
      request.layout = kt::split::EqualLayout{equalPieces.pieceWidth(), equalPieces.pieceHeight()};
      break;
    case LayoutPage::CustomLines:
      request.layout = kt::split::LinesLayout{lines.store()};
      break;
    case LayoutPage::CustomPieces:
      request.layout = kt::split::RectsLayout{
          std::vector<kt::workspace::TMRect>(rects.RectList().begin(), rects.RectList().end())};
      break;
  }
  kt::split::SplitResult result;
  try {
    MarksOff marksOff(*this, page);
    marksOff.lendPicture(request.picture);
    SplitProgressDialog progress(this);
    request.progress = [&progress](std::size_t saved, std::size_t total) {
      return progress.update(saved, total);
    };
    result = kt::split::runSplit(request);
  } catch (const kt::split::SplitCancelled& e) {
    Image1->update();
    Messages::show(Messages::Kind::Information, QString::fromStdString(e.what()), false);
    return;
  } catch (const kt::gif::GIFException& e) {
    Image1->update();
    if (QString::fromStdString(e.what()) == QLatin1String("Color table overflow")) {
      throw kt::Error(std::string(e.what()) +
                      " (a piece holds more than 256 colours; save as JPEG or use equal pieces "
                      "or custom lines for GIF)");
    }
    throw;
  } catch (...) {
    Image1->update();
    throw;
  }
  Image1->update();
  const QString text = kt::split::completionMessage(request.format, StartDir, PictureName);
  if (!kt::split::formatHasPage(request.format)) {
    Messages::show(Messages::Kind::Confirmation, text, false);
  } else if (Messages::confirm(text)) {
    kt::platform::OpenInBrowser(result.pagePath);
  }
}

}  // namespace kt::app
