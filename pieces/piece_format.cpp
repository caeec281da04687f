/*
 * Keeps a single list of the piece formats and answers lookups by word or by Format with a scan
 * over it. The entries point to the objects the accessors return, and nothing here frees them. An
 * unknown word yields null, while an unlisted Format throws, which checkFormatList relies on.
 */
#include "pieces/piece_format.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <vector>

#include "gif/spacer_image.h"
#include "platform/error.h"

namespace kt::pieces {

// Each format's file defines its accessor.
const PieceFormat& jpegPieceFormat();
const PieceFormat& bmpPieceFormat();
const PieceFormat& gifPieceFormat();
const PieceFormat& pngPieceFormat();
const PieceFormat& webpPieceFormat();
const PieceFormat& avifPieceFormat();

namespace {

// The formats, in the order of the window's buttons.
const std::array<const PieceFormat*, 6>& listed() {
  // Filled on the first call, not at program start, so it does not depend on the order in which
  // globals are set up.
  static const std::array<const PieceFormat*, 6> formats{&jpegPieceFormat(), &bmpPieceFormat(),
                                                         &gifPieceFormat(),  &pngPieceFormat(),
                                                         &webpPieceFormat(), &avifPieceFormat()};
  return formats;
}

QString word(Format format) {
  return QString::fromLatin1(format.id.data(), static_cast<qsizetype>(format.id.size()));
}

}  // namespace

// By default a run leaves the reduction and the encoding as they are, and false reports no switch.
bool PieceFormat::startRun(LayoutKind, std::size_t, kt::gif::TReductionMethod&,
                           PieceEncoding&) const {
  return false;
}

QByteArray PieceFormat::spacer() const {
  const std::vector<uint8_t> gif = kt::gif::makeSpacerImage();
  return QByteArray(reinterpret_cast<const char*>(gif.data()), static_cast<qsizetype>(gif.size()));
}

std::span<const PieceFormat* const> pieceFormats() { return listed(); }

const PieceFormat* findPieceFormat(QStringView word) {
  for (const PieceFormat* f : listed()) {
    const std::string_view id = f->format().id;
    // Case matters: "jpg" misses the id "jpeg" but matches its alias, while "JPG" matches neither.
    if (word == QLatin1String(id.data(), static_cast<qsizetype>(id.size())) ||
        f->aliases().contains(word)) {
      return f;
    }
  }
  return nullptr;
}

const PieceFormat& pieceFormat(Format format) {
  for (const PieceFormat* f : listed()) {
    if (f->format() == format) return *f;
  }
  throw kt::Error("Unknown piece format " + std::string(format.id));
}

QString formatListText(std::span<const Format> formats) {
  QStringList words;
  for (const Format& f : formats) words.append(word(f));
  return words.join(u',');
}

void checkFormatList(std::span<const Format> formats) {
  for (std::size_t i = 0; i < formats.size(); ++i) {
    // Called only for its throw on an unlisted format.
    pieceFormat(formats[i]);
    // Searches just the entries before i, so ending at position i means no match: in
    // avif,jpeg,avif the last entry is found at 0, not 2, and throws.
    if (std::find(formats.begin(), formats.begin() + static_cast<std::ptrdiff_t>(i), formats[i]) !=
        formats.begin() + static_cast<std::ptrdiff_t>(i)) {
      throw kt::Error(QStringLiteral("%1 is named twice in %2")
                          .arg(word(formats[i]), formatListText(formats))
                          .toStdString());
    }
  }
  // An empty list or a single format passes, even one that writes no page.
  if (formats.size() < 2) return;
  for (const Format& f : formats) {
    if (!pieceFormat(f).writesPage()) {
      throw kt::Error(QStringLiteral("%1 pieces have no page, so they cannot be offered beside "
                                     "other formats in %2")
                          .arg(word(f), formatListText(formats))
                          .toStdString());
    }
  }
}

}  // namespace kt::pieces
