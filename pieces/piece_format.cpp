#include "pieces/piece_format.h"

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

namespace {

// The formats, in the order of the window's buttons.
const std::array<const PieceFormat*, 5>& listed() {
  static const std::array<const PieceFormat*, 5> formats{&jpegPieceFormat(), &bmpPieceFormat(),
                                                         &gifPieceFormat(), &pngPieceFormat(),
                                                         &webpPieceFormat()};
  return formats;
}

}  // namespace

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

}  // namespace kt::pieces
