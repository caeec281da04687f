/*
 * Keeps one table of piece formats and searches it in order, by a word that may match nothing
 * (null) or by a Format that must be listed (else it throws).
 */
#include "split/piece_format.h"

#include <array>

#include "platform/error.h"

namespace kt::split {

// Each format's file defines its accessor.
const PieceFormat& jpegPieceFormat();
const PieceFormat& bmpPieceFormat();
const PieceFormat& gifPieceFormat();

namespace {

// The formats, in the order of the window's buttons.
const std::array<const PieceFormat*, 3>& listed() {
  // Filled on the first call, not at program start, so the accessors need no initialization order
  // between files.
  static const std::array<const PieceFormat*, 3> formats{&jpegPieceFormat(), &bmpPieceFormat(),
                                                         &gifPieceFormat()};
  return formats;
}

}  // namespace

// The default leaves both reference arguments untouched.
bool PieceFormat::startRun(LayoutKind, std::size_t, kt::gif::TReductionMethod&,
                           PieceEncoding&) const {
  return false;
}

std::span<const PieceFormat* const> pieceFormats() { return listed(); }

const PieceFormat* findPieceFormat(QStringView word) {
  for (const PieceFormat* f : listed()) {
    // The length is passed along because a string_view need not end in a null; letter case counts
    // in the id comparison.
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

}  // namespace kt::split
