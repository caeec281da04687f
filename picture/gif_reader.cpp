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

using kt::raster::newPicture;
using kt::raster::PictureFile;
namespace {

using namespace reading;

constexpr char kFormat[] = "GIF";

// An LZW code of at least 3 bits stands for at most 4096 pixels.
constexpr int64_t kMostLzwPixelsPerByte = 4096 * 8 / 3;

struct Source {
  const uchar* data;
  std::size_t size;
  std::size_t pos = 0;
};

int readBytes(GifFileType* gif, GifByteType* out, int wanted) {
  auto* source = static_cast<Source*>(gif->UserData);
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(wanted, 0)),
                                              source->size - source->pos);
  std::memcpy(out, source->data + source->pos, n);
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

// Reads the records up to the first picture's descriptor, and the
// transparent colour of the control block before it (-1 when none).
int readUpToPicture(GifFileType* gif, const QString& name) {
  int transparent = -1;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) {
      refuse(kFormat, name,
             "the file ends before its first picture (" + libraryText(gif->Error) + ")");
    }
    if (type == IMAGE_DESC_RECORD_TYPE) return transparent;
    if (type == TERMINATE_RECORD_TYPE) refuse(kFormat, name, "it holds no picture");
    if (type != EXTENSION_RECORD_TYPE) refuse(kFormat, name, "a record of an unknown kind");
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) {
      refuse(kFormat, name, "an extension is not valid (" + libraryText(gif->Error) + ")");
    }
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
      GraphicsControlBlock control{};
      if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
        transparent = control.TransparentColor;
      }
    }
    while (block != nullptr) {
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) {
        refuse(kFormat, name, "an extension is not valid (" + libraryText(gif->Error) + ")");
      }
    }
  }
}

QImage decodeBytes(const QString& name, const uchar* data, qsizetype size, PictureChecks* checks) {
  if (data == nullptr || size < 6 ||
      (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0)) {
    refuse(kFormat, name, "it is not a GIF file");
  }
  Source source{data, static_cast<std::size_t>(size)};
  int error = 0;
  const Gif gif(DGifOpen(&source, readBytes, &error));
  if (!gif) refuse(kFormat, name, "its header is not valid (" + libraryText(error) + ")");
  const int transparent = readUpToPicture(gif.get(), name);
  if (DGifGetImageDesc(gif.get()) == GIF_ERROR) {
    refuse(kFormat, name, "its picture's header is not valid (" + libraryText(gif->Error) + ")");
  }
  const GifImageDesc& desc = gif->Image;
  const ColorMapObject* colours = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
  if (colours == nullptr) refuse(kFormat, name, "its picture has no colour table");
  if (desc.Width <= 0 || desc.Height <= 0 || desc.Left < 0 || desc.Top < 0) {
    refuse(kFormat, name,
           "its picture has a size of " + std::to_string(desc.Width) + " x " +
               std::to_string(desc.Height) + " pixels");
  }
  // The screen, grown to hold the picture where it says less.
  const int64_t width = std::max<int64_t>(gif->SWidth, int64_t{desc.Left} + desc.Width);
  const int64_t height = std::max<int64_t>(gif->SHeight, int64_t{desc.Top} + desc.Height);
  const bool covers =
      desc.Left == 0 && desc.Top == 0 && desc.Width == width && desc.Height == height;
  const bool alpha = transparent >= 0 || !covers;
  if (checks != nullptr && checks->declared) {
    checks->declared(width, height, static_cast<int64_t>(size) * kMostLzwPixelsPerByte);
  }
  QImage picture = newPicture(width, height, alpha);

  // Colours beyond the table are black.
  std::array<uint32_t, 256> palette;
  palette.fill(0xFF000000u);
  for (int i = 0; i < std::min(colours->ColorCount, 256); ++i) {
    const GifColorType& c = colours->Colors[i];
    palette[static_cast<std::size_t>(i)] =
        0xFF000000u | uint32_t{c.Red} << 16 | uint32_t{c.Green} << 8 | c.Blue;
  }
  if (transparent >= 0 && transparent < 256) {
    palette[static_cast<std::size_t>(transparent)] &= 0x00FFFFFFu;
  }
  if (!covers) picture.fill(0);
  if (desc.Interlace) fillArea(picture, desc.Left, desc.Width, desc.Top, desc.Top + desc.Height);

  // Rows in the order the file holds them: every 8th from 0, every 8th
  // from 4, every 4th from 2, every 2nd from 1 when interlaced.
  std::vector<int> order;
  order.reserve(static_cast<std::size_t>(desc.Height));
  if (desc.Interlace) {
    constexpr std::pair<int, int> kPasses[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
    for (const auto& [start, step] : kPasses) {
      for (int y = start; y < desc.Height; y += step) order.push_back(y);
    }
  } else {
    for (int y = 0; y < desc.Height; ++y) order.push_back(y);
  }
  std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (DGifGetLine(gif.get(), line.data(), desc.Width) == GIF_ERROR) {
      const int read = static_cast<int>(i);
      if (!desc.Interlace) {
        fillArea(picture, desc.Left, desc.Width, desc.Top + read, desc.Top + desc.Height);
      }
      const std::string where =
          "after " + std::to_string(read) + " of its " + std::to_string(desc.Height) + " rows";
      const std::string what =
          gif->Error == D_GIF_ERR_READ_FAILED
              ? "the file ends " + where
              : "the pixel data are damaged " + where + " (" + libraryText(gif->Error) + ")";
      damaged(checks, kFormat, name, what, true, fillerName(picture));
      return picture;
    }
    auto* row = reinterpret_cast<uint32_t*>(picture.scanLine(desc.Top + order[i])) + desc.Left;
    for (int x = 0; x < desc.Width; ++x) row[x] = palette[line[static_cast<std::size_t>(x)]];
  }
  return picture;
}

}  // namespace

QImage readGifFile(const QString& path, PictureChecks* checks) {
  const PictureFile file(path);
  return decodeBytes(path, file.data(), file.size(), checks);
}

QImage decodeGif(const uchar* data, qsizetype size, PictureChecks* checks) {
  return decodeBytes(memoryName(), data, size, checks);
}

}  // namespace kt::picture
