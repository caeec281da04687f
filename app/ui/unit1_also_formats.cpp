// TForm1: the "Also AVIF" and "Also WebP" boxes below the format buttons,
// the formats every piece is written in as well, kept as "AlsoFormats".
#include "app/also_formats_setting.h"
#include "app/ui/unit1.h"

namespace kt::app {

using kt::pieces::Format;

// Fills m_alsoFormatBoxes with each box and its format. ShowAlsoFormats, checkedAlsoFormats and
// loadAlsoFormats walk that list, so this must run before them.
void TForm1::buildAlsoFormats(QWidget* panel) {
  const struct {
    Format format;
    QString caption;
    int left;
  } boxes[] = {{Format{"avif"}, QStringLiteral("Also AVIF"), 8},
               {Format{"webp"}, QStringLiteral("Also WebP"), 92}};
  for (const auto& b : boxes) {
    auto* box = new QCheckBox(b.caption, panel);
    box->setGeometry(b.left, 120, 82, 20);
    // mid(5) drops the five characters of "Also ", so "Also AVIF" gives "AVIF" in the tip. A
    // caption with another opening needs another offset.
    box->setToolTip(QStringLiteral("Write every piece as %1 too, which the responsive and "
                                   "image-map pages offer ahead of the chosen format")
                        .arg(b.caption.mid(5)));
    m_alsoFormatBoxes.emplace_back(box, b.format);
  }
  // These indexes follow the order of the boxes table; reordering it would swap the two named
  // boxes.
  CheckBoxAlsoAvif = m_alsoFormatBoxes.at(0).first;
  CheckBoxAlsoWebp = m_alsoFormatBoxes.at(1).first;
}

void TForm1::ShowAlsoFormats() {
  const Format format = selectedFormat();
  const bool offers = kt::split::offersFormats(selectedPageStyle(), format);
  // Only the enabled state changes here. A tick stays on a disabled box, and checkedAlsoFormats
  // still reports it.
  for (const auto& [box, also] : m_alsoFormatBoxes) box->setEnabled(offers && also != format);
}

std::vector<Format> TForm1::checkedAlsoFormats() const {
  std::vector<Format> formats;
  for (const auto& [box, format] : m_alsoFormatBoxes) {
    if (box->isChecked()) formats.push_back(format);
  }
  return formats;
}

void TForm1::loadAlsoFormats(QStringList& errors) {
  const QStringList words = loadAlsoFormatsSetting(errors);
  for (const auto& [box, format] : m_alsoFormatBoxes) {
    // Both boxes are set either way, so a format absent from the stored words is unticked.
    box->setChecked(words.contains(
        QString::fromLatin1(format.id.data(), static_cast<qsizetype>(format.id.size()))));
  }
}

void TForm1::saveAlsoFormats() const {
  QStringList words;
  for (const Format& format : checkedAlsoFormats()) {
    words.append(QString::fromLatin1(format.id.data(), static_cast<qsizetype>(format.id.size())));
  }
  saveAlsoFormatsSetting(words);
}

}  // namespace kt::app
