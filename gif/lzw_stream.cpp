/*
 * Encodes an image as a GIF byte stream by driving giflib. The calls follow the order of the
 * format: version, screen descriptor, then for each frame its extensions, image descriptor and
 * rows, and finally the close that adds the trailer. giflib hands its output to a callback that
 * appends to one vector, and every failure becomes a GIFException, so a caller never receives a
 * partial stream.
 */
#include "gif/lzw_stream.h"

#include <gif_lib.h>

#include <algorithm>
#include <memory>
#include <string>

#include "gif/gif_exception.h"

namespace kt::gif {

namespace {

// UserData is the vector address given to EGifOpen. Returning the full size tells giflib that the
// write succeeded.
int appendBytes(GifFileType* file, const GifByteType* data, int size) {
  auto& bytes = *static_cast<std::vector<uint8_t>*>(file->UserData);
  bytes.insert(bytes.end(), data, data + size);
  return size;
}

[[noreturn]] void fail(int error) {
  const char* text = GifErrorString(error);
  throw GIFException(std::string("LZW encoding failed: ") + (text != nullptr ? text : "unknown"));
}

// Closes the file when an exception unwinds; the close error is dropped because the first failure
// is already being reported.
struct CloseGif {
  void operator()(GifFileType* file) const {
    int error = 0;
    EGifCloseFile(file, &error);
  }
};
using GifHandle = std::unique_ptr<GifFileType, CloseGif>;

void check(GifFileType* file, int result) {
  if (result != GIF_OK) fail(file->Error);
}

struct MapDeleter {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// The table padded with black to 2^b entries, as the runs path writes it.
std::unique_ptr<ColorMapObject, MapDeleter> giflibMap(const TGIFColorMap& map) {
  // giflib accepts only power-of-two tables, and zeroes the entries when given no colours. With
  // 216 colours b is 8, so entries 216 to 255 stay black.
  std::unique_ptr<ColorMapObject, MapDeleter> result(GifMakeMapObject(1 << map.bits(), nullptr));
  if (!result) fail(E_GIF_ERR_NOT_ENOUGH_MEM);
  for (int i = 0; i < map.count(); ++i) {
    result->Colors[i] = GifColorType{map[i].r, map[i].g, map[i].b};
  }
  result->SortFlag = map.sorted();
  return result;
}

void putExtensions(GifFileType* file, const TGIFSubImage& frame) {
  for (const auto& extension : frame.extensions()) {
    // The block as the runs path writes it: 21, label, size, data, 00.
    std::vector<uint8_t> block;
    MemoryOutput out(block);
    extension->saveToStream(out);
    // giflib writes the 21 introducer and the closing 00 itself, so only the label, the size and
    // the data from block[3] are passed.
    check(file, EGifPutExtension(file, block[1], block[2], &block[3]));
  }
}

void putFrame(GifFileType* file, const TGIFSubImage& frame) {
  putExtensions(file, frame);
  if (frame.empty()) return;
  if (frame.colorMap().empty()) throw GIFException("LZW encoding needs a local color table");
  const auto map = giflibMap(frame.colorMap());
  check(file, EGifPutImageDesc(file, frame.left(), frame.top(), frame.width(), frame.height(),
                               false, map.get()));
  const std::vector<uint8_t>& data = frame.data();
  const int colorCount = frame.colorMap().count();
  // Compared with the real count, not the padded one: with 216 colours, index 230 would fit the
  // 256-entry table but is refused.
  if (std::any_of(data.begin(), data.end(), [&](uint8_t index) { return index >= colorCount; })) {
    throw GIFException("Color not in color table");
  }
  // EGifPutLine takes a mutable line and masks it in place, so each row is copied out of the const
  // frame.
  std::vector<GifPixelType> row(frame.width());
  for (std::size_t y = 0; y < frame.height(); ++y) {
    const auto first = data.begin() + static_cast<std::ptrdiff_t>(y * frame.width());
    std::copy(first, first + frame.width(), row.begin());
    check(file, EGifPutLine(file, row.data(), frame.width()));
  }
}

}  // namespace

std::vector<uint8_t> saveLzwBytes(const TGIFImage& image) {
  const std::string version = image.version();
  if (!image.globalColorMap().empty()) throw GIFException("LZW encoding takes no global table");
  // Declared before the handle so that it outlives it: closing during unwinding still writes
  // through the callback.
  std::vector<uint8_t> bytes;
  int error = 0;
  GifHandle file(EGifOpen(&bytes, appendBytes, &error));
  if (!file) fail(error);
  // Must precede the screen descriptor, which writes the version header.
  EGifSetGifVersion(file.get(), version == "89a");
  // The colour resolution is the largest b minus 1, 7 without any table.
  int resolution = 0;
  for (int i = 0; i < image.frameCount(); ++i) {
    resolution = std::max(resolution, image.frame(i).colorMap().bits());
  }
  check(file.get(), EGifPutScreenDesc(file.get(), image.screenWidth(), image.screenHeight(),
                                      resolution == 0 ? 8 : resolution, 0, nullptr));
  for (int i = 0; i < image.frameCount(); ++i) putFrame(file.get(), image.frame(i));
  // Closing writes the trailer; a failure there is giflib's write error.
  GifFileType* open = file.release();
  // The handle has already let go of the file, so throwing here cannot close it twice.
  if (EGifCloseFile(open, &error) != GIF_OK) fail(error);
  return bytes;
}

}  // namespace kt::gif
