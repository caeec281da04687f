#include "split/piece_format.h"

namespace kt::split {

QString pieceExtension(Format format, LayoutKind layout) {
  switch (format) {
    case Format::Jpeg:
      return QStringLiteral(".jpg");
    case Format::Bmp:
      return QStringLiteral(".bmp");
    case Format::Gif:
      return layout == LayoutKind::CustomPieces ? QStringLiteral(".gif") : QStringLiteral(".GIF");
  }
  return {};
}

}  // namespace kt::split
