#include "picture/gif_reader.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "picture/picture_budget.h"
#include "picture/reader_support.h"
#include "raster/picture_file.h"
#include "raster/picture_memory.h"

namespace kt::picture {

using kt::raster::ImageRows;
using kt::raster::newPicture;
using kt::raster::PictureFile;
using kt::raster::RowSink;
namespace {

using namespace reading;

constexpr char kFormat[] = "GIF";

// An LZW code of at least 3 bits stands for at most 4096 pixels.
constexpr int64_t kMostLzwPixelsPerByte = 4096 * 8 / 3;

// The file's bytes as giflib reads them, in order: from memory, or from
// the file a block at a time.
struct Source {
  const uchar* data = nullptr;                    // the bytes in memory
  kt::raster::PictureFileReader* file = nullptr;  // else the file
  std::size_t size = 0;
  std::size_t pos = 0;

  // `length` bytes from `at`; false when they are not all there.
  bool read(std::size_t at, uchar* out, std::size_t length) const {
    if (file != nullptr) return file->read(at, out, length);
    if (at > size || size - at < length) return false;
    if (length > 0) std::memcpy(out, data + at, length);
    return true;
  }
  // Throws kt::Error naming the file once a read of it has failed.
  void checkReads() const {
    if (file != nullptr) file->checkReads();
  }
};

Source inMemory(const uchar* data, qsizetype size) {
  return {data, nullptr,
          data != nullptr ? static_cast<std::size_t>(std::max<qsizetype>(size, 0)) : 0};
}

int readBytes(GifFileType* gif, GifByteType* out, int wanted) {
  auto* source = static_cast<Source*>(gif->UserData);
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(wanted, 0)),
                                              source->size - source->pos);
  if (!source->read(source->pos, out, n)) return 0;
  source->pos += n;
  return static_cast<int>(n);
}

struct GifClose {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using Gif = std::unique_ptr<GifFileType, GifClose>;

std::string libraryText(int code) {
  const char* text = GifErrorString(code);
  return text != nullptr ? text : "error " + std::to_string(code);
}

// One reading of a GIF file: its bytes, giflib's decoder over them, and
// what the headers say of its first picture.
struct GifReading {
  QString name;
  Source source;
  PictureChecks* checks;
  Gif gif{};
  int transparent = -1;  // the transparent colour, -1 when none
  int64_t width = 0;     // the screen's, grown to hold the picture
  int64_t height = 0;
  bool covers = false;  // the picture covers the screen
  bool alpha = false;
  std::array<uint32_t, 256> palette{};

  // Refuses the file; a read of it that failed is named first.
  [[noreturn]] void refuse(const std::string& what) const {
    source.checkReads();
    reading::refuse(kFormat, name, what);
  }
  const GifImageDesc& desc() const { return gif->Image; }
};

// Reads the records up to the first picture's descriptor, and the
// transparent colour of the control block before it.
void readUpToPicture(GifReading& r) {
  GifFileType* gif = r.gif.get();
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) {
      r.refuse("the file ends before its first picture (" + libraryText(gif->Error) + ")");
    }
    if (type == IMAGE_DESC_RECORD_TYPE) return;
    if (type == TERMINATE_RECORD_TYPE) r.refuse("it holds no picture");
    if (type != EXTENSION_RECORD_TYPE) r.refuse("a record of an unknown kind");
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) {
      r.refuse("an extension is not valid (" + libraryText(gif->Error) + ")");
    }
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
      GraphicsControlBlock control{};
      if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
        r.transparent = control.TransparentColor;
      }
    }
    while (block != nullptr) {
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) {
        r.refuse("an extension is not valid (" + libraryText(gif->Error) + ")");
      }
    }
  }
}

// Reads the file up to its first picture's pixel data: refuses a file that
// is not a GIF file with a picture whose headers are valid.
void open(GifReading& r) {
  uchar signature[6];
  if (!r.source.read(0, signature, 6) ||
      (std::memcmp(signature, "GIF87a", 6) != 0 && std::memcmp(signature, "GIF89a", 6) != 0)) {
    r.refuse("it is not a GIF file");
  }
  int error = 0;
  r.gif.reset(DGifOpen(&r.source, readBytes, &error));
  if (!r.gif) r.refuse("its header is not valid (" + libraryText(error) + ")");
  readUpToPicture(r);
  GifFileType* gif = r.gif.get();
  if (DGifGetImageDesc(gif) == GIF_ERROR) {
    r.refuse("its picture's header is not valid (" + libraryText(gif->Error) + ")");
  }
  const GifImageDesc& desc = gif->Image;
  const ColorMapObject* colours = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
  if (colours == nullptr) r.refuse("its picture has no colour table");
  if (desc.Width <= 0 || desc.Height <= 0 || desc.Left < 0 || desc.Top < 0) {
    r.refuse("its picture has a size of " + std::to_string(desc.Width) + " x " +
             std::to_string(desc.Height) + " pixels");
  }
  // The screen, grown to hold the picture where it says less.
  r.width = std::max<int64_t>(gif->SWidth, int64_t{desc.Left} + desc.Width);
  r.height = std::max<int64_t>(gif->SHeight, int64_t{desc.Top} + desc.Height);
  r.covers = desc.Left == 0 && desc.Top == 0 && desc.Width == r.width && desc.Height == r.height;
  r.alpha = r.transparent >= 0 || !r.covers;

  // Colours beyond the table are black.
  r.palette.fill(0xFF000000u);
  for (int i = 0; i < std::min(colours->ColorCount, 256); ++i) {
    const GifColorType& c = colours->Colors[i];
    r.palette[static_cast<std::size_t>(i)] =
        0xFF000000u | uint32_t{c.Red} << 16 | uint32_t{c.Green} << 8 | c.Blue;
  }
  if (r.transparent >= 0 && r.transparent < 256) {
    r.palette[static_cast<std::size_t>(r.transparent)] &= 0x00FFFFFFu;
  }
}

// The declared size to the checks, before the pixels are allocated.
void declare(const GifReading& r) {
  if (r.checks != nullptr && r.checks->declared) {
    r.checks->declared(r.width, r.height,
                       static_cast<int64_t>(r.source.size) * kMostLzwPixelsPerByte);
  }
}

// Pixel data that end after `read` of the picture's rows, in the file's
// order: damage.
void noteDamage(const GifReading& r, int read) {
  r.source.checkReads();
  const std::string where =
      "after " + std::to_string(read) + " of its " + std::to_string(r.desc().Height) + " rows";
  const std::string what =
      r.gif->Error == D_GIF_ERR_READ_FAILED
          ? "the file ends " + where
          : "the pixel data are damaged " + where + " (" + libraryText(r.gif->Error) + ")";
  damaged(r.checks, kFormat, r.name, what, true, fillerName(r.alpha));
}

// The rows of a picture that is not interlaced into the sink, from the top
// of the screen: what the picture does not cover is transparent, the rows
// of the picture that its data do not reach filler. False when the sink
// stops the reading.
bool decodeRows(const GifReading& r, RowSink& sink) {
  const GifImageDesc& desc = r.desc();
  const auto width = static_cast<std::size_t>(r.width);
  const auto left = static_cast<std::size_t>(desc.Left);
  std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));
  int read = desc.Height;  // rows of the picture read, until a fault
  for (int y = 0; y < r.height; ++y) {
    uint32_t* row = sink.rowToFill(y);
    if (row == nullptr) return false;
    const int inPicture = y - desc.Top;
    if (!r.covers) std::fill(row, row + width, 0u);
    if (inPicture >= 0 && inPicture < desc.Height) {
      if (read == desc.Height && DGifGetLine(r.gif.get(), line.data(), desc.Width) == GIF_ERROR) {
        read = inPicture;
      }
      uint32_t* out = row + left;
      if (inPicture < read) {
        for (int x = 0; x < desc.Width; ++x) out[x] = r.palette[line[static_cast<std::size_t>(x)]];
      } else {
        std::fill(out, out + desc.Width, filler(r.alpha));
      }
    }
    sink.rowsFilled(y + 1);
  }
  if (read < desc.Height) noteDamage(r, read);
  return true;
}

// The rows of an interlaced picture into it, in the order the file holds
// them: every 8th from 0, every 8th from 4, every 4th from 2, every 2nd
// from 1; the rows its data do not reach filler.
void decodePasses(const GifReading& r, Picture& picture) {
  const GifImageDesc& desc = r.desc();
  if (!r.covers) picture.fill(0);
  fillArea(picture, desc.Left, desc.Width, desc.Top, desc.Top + desc.Height);
  std::vector<int> order;
  order.reserve(static_cast<std::size_t>(desc.Height));
  constexpr std::pair<int, int> kPasses[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
  for (const auto& [start, step] : kPasses) {
    for (int y = start; y < desc.Height; y += step) order.push_back(y);
  }
  std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (DGifGetLine(r.gif.get(), line.data(), desc.Width) == GIF_ERROR) {
      noteDamage(r, static_cast<int>(i));
      return;
    }
    auto* row = reinterpret_cast<uint32_t*>(picture.scanLine(desc.Top + order[i])) + desc.Left;
    for (int x = 0; x < desc.Width; ++x) row[x] = r.palette[line[static_cast<std::size_t>(x)]];
  }
}

Picture decodeWhole(const QString& name, const Source& source, PictureChecks* checks) {
  GifReading r{name, source, checks};
  open(r);
  declare(r);
  Picture picture = newPicture(r.width, r.height, r.alpha);
  if (r.desc().Interlace) {
    decodePasses(r, picture);
  } else {
    ImageRows rows(picture);
    decodeRows(r, rows);
  }
  return picture;
}

}  // namespace

Picture readGifFile(const QString& path, PictureChecks* checks) {
  const PictureFile file(path);
  return decodeWhole(path, inMemory(file.data(), file.size()), checks);
}

Picture decodeGif(const uchar* data, qsizetype size, PictureChecks* checks) {
  return decodeWhole(memoryName(), inMemory(data, size), checks);
}

bool streamGifFile(const QString& path, const RowsOfPicture& rowsOf, PictureChecks* checks) {
  kt::raster::PictureFileReader file(path);
  GifReading r{path, Source{nullptr, &file, file.size()}, checks};
  open(r);
  if (r.desc().Interlace) return false;
  declare(r);
  RowSink* sink = rowsOf(static_cast<int>(r.width), static_cast<int>(r.height), r.alpha);
  if (sink != nullptr) decodeRows(r, *sink);
  return true;
}

}  // namespace kt::picture
