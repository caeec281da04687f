#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <span>
#include <string_view>

#include "gif/gif_settings.h"
#include "pieces/piece_job.h"
#include "pieces/png_settings.h"
#include "raster/picture_rows.h"

namespace kt::jpeg {
class LosslessJpeg;
}

namespace kt::pieces {

using kt::jpeg::LosslessJpeg;
using kt::raster::PictureRows;

// The cut layout a piece comes from. It decides the piece's extension and,
// for GIF, the colour reduction the piece gets.
enum class LayoutKind { EqualPieces, CustomLines, CustomPieces };

// Names a piece format by the word tilvara-split's --format takes. The
// three formats every build has are named here; others by their word.
struct Format {
  std::string_view id;

  static const Format Jpeg;
  static const Format Bmp;
  static const Format Gif;

  friend constexpr bool operator==(const Format&, const Format&) = default;
};
inline constexpr Format Format::Jpeg{"jpeg"};
inline constexpr Format Format::Bmp{"bmp"};
inline constexpr Format Format::Gif{"gif"};

// What every piece of one split is encoded with.
struct PieceEncoding {
  int quality = 90;  // JPEG, lossy WebP and AVIF
  // The reduction of GIF pieces cut as direct-colour rasters.
  kt::gif::TReductionMethod reduction = kt::gif::TReductionMethod::FixedColorCube;
  bool lossless = false;  // WebP: lossless coding; JPEG: cut from jpegSource
  kt::gif::GifCompression gifCompression = kt::gif::GifCompression::Runs;
  kt::gif::GifPalette gifPalette = kt::gif::GifPalette::Standard;
  // How truecolour PNG pieces are compressed.
  PngDeflate pngDeflate = PngDeflate::Zlib;
  // JPEG pieces cut from the picture's own compressed data (lossless JPEG).
  const LosslessJpeg* jpegSource = nullptr;
  // The threads an encoder that can share one piece among several (AVIF)
  // may take for each: more than one only when the split has fewer pieces
  // than worker threads, such as the image map's one picture.
  int encoderThreads = 1;
};

// One file format of the pieces. Each lives in a file of its own and is
// listed once in piece_formats.cpp; the window's format buttons and
// tilvara-split's --format offer what is listed there.
class PieceFormat {
 public:
  virtual ~PieceFormat() = default;

  virtual Format format() const = 0;
  // Further words --format takes for it ("jpg").
  virtual QStringList aliases() const { return {}; }
  // The text of its button in the window, with its mnemonic ("&JPEG").
  virtual QString caption() const = 0;
  // Extension of a piece file of the layout, dot included.
  virtual QString extension(LayoutKind layout) const = 0;
  // The media type of its files ("image/jpeg"), which a page's <source>
  // names so that a browser skips a format it cannot show.
  virtual QByteArray mimeType() const = 0;
  // Whether a split in this format writes a page.
  virtual bool writesPage() const = 0;
  // Whether the window's quality setting applies.
  virtual bool takesQuality() const { return false; }
  // Whether the window's Lossless choice applies.
  virtual bool takesLossless() const { return false; }

  // The transparent 1 x 1 picture that spaces a rectangle page's bands,
  // saved under the piece extension: GIF data, unless the format can hold
  // a transparent pixel itself.
  virtual QByteArray spacer() const;

  // Runs on the calling thread before the first of a run's `pieces`
  // pieces: settles what they are encoded with. `runDefault` is the GIF
  // reduction default that the front keeps from one split to the next;
  // returns true when this run switched it.
  virtual bool startRun(LayoutKind layout, std::size_t pieces,
                        kt::gif::TReductionMethod& runDefault, PieceEncoding& encoding) const;

  // Encodes the job's area of the picture into `bytes`, in place of what
  // it held (its memory is reused). Reads only the rows of that area and
  // shared data, so pieces may be encoded on several threads at once.
  virtual void encode(const PictureRows& picture, const PieceJob& job,
                      const PieceEncoding& encoding, QByteArray& bytes) const = 0;
};

// Every listed format, in the order the window and --format show them.
std::span<const PieceFormat* const> pieceFormats();

// The listed format that takes this word as its name or alias; null when
// none does.
const PieceFormat* findPieceFormat(QStringView word);

// The listed format; throws kt::Error naming the format when it is not
// listed.
const PieceFormat& pieceFormat(Format format);

// Checks a list of formats that a split writes every piece in, most
// preferred first: none twice, and, when there are several, each one that
// writes a page (a page offers them as each other's alternatives). Throws
// kt::Error otherwise ("avif is named twice in avif,jpeg,avif").
void checkFormatList(std::span<const Format> formats);

// The formats joined by commas, as --format takes them ("avif,webp,jpeg").
QString formatListText(std::span<const Format> formats);

// Extension of a piece file, dot included: ".jpg", ".bmp", and for GIF
// ".GIF" in the grid layouts but ".gif" for rectangle pieces.
inline QString pieceExtension(Format format, LayoutKind layout) {
  return pieceFormat(format).extension(layout);
}

// Whether a split in this format writes a page (JPEG and GIF do, BMP does not).
inline bool formatHasPage(Format format) { return pieceFormat(format).writesPage(); }

}  // namespace kt::pieces
