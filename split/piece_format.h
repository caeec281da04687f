#pragma once

#include <QString>

namespace kt::split {

// The file format of the pieces, as the main window's format buttons select it.
enum class Format { Jpeg, Bmp, Gif };

// The cut layout a piece comes from. It decides the piece's extension and,
// for GIF, the colour reduction the piece gets.
enum class LayoutKind { EqualPieces, CustomLines, CustomPieces };

// Extension of a piece file, dot included: ".jpg", ".bmp", and for GIF
// ".GIF" in the grid layouts but ".gif" for rectangle pieces.
QString pieceExtension(Format format, LayoutKind layout);

// Whether a split in this format writes a page (JPEG and GIF do, BMP does not).
inline bool formatHasPage(Format format) { return format != Format::Bmp; }

}  // namespace kt::split
