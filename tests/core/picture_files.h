#pragma once

// Picture files written at test time, in the kinds a reader tells apart,
// for tests that read them back: PNG (libspng) of every colour type, with
// transparent colours, a profile, an EXIF block before or after the pixels,
// interlaced; Windows bitmaps of every depth, bottom-up and top-down,
// run-length coded; GIF (giflib) with a transparent colour, a picture
// smaller than its screen, interlaced; WebP (libwebp) lossy and lossless,
// with alpha, a profile and an EXIF block, the first frame of an animation
// on a larger canvas; an EXIF block that gives an orientation. The pixels
// are patterns of the position, with some alpha at 0, so that every row
// and channel differs.

#include <gif_lib.h>
#include <spng.h>
#include <webp/encode.h>

#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace kt::test {

// A TIFF block of one IFD entry: the EXIF orientation (1 to 8).
inline QByteArray exifOrientationBlock(int orientation) {
  const char bytes[] = {'M',  'M',  0, 42, 0, 0, 0, 8, 0, 1,
                        0x01, 0x12, 0, 3,  0, 0, 0, 1, 0, static_cast<char>(orientation),
                        0,    0,    0, 0,  0, 0};
  return {bytes, sizeof bytes};
}

struct PngKind {
  uint8_t colourType = SPNG_COLOR_TYPE_TRUECOLOR;
  uint8_t depth = 8;
  bool interlaced = false;
  // A tRNS chunk: the palette's alpha (some 0, some partial), or the grey
  // or RGB colour of sample value 0 transparent.
  bool transparency = false;
  QByteArray icc = {};
  QByteArray exif = {};  // before the pixels
  // An eXIf chunk after the pixel data (after the one before them, if any).
  QByteArray exifAfterPixels = {};
};

namespace png_files {

// Samples a pixel, by colour type: grey, -, RGB, palette index, grey and
// alpha, -, RGB and alpha.
constexpr int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};

// Sample `c` of pixel (x, y); the last channel of a type with alpha is 0
// now and then.
inline uint32_t sample(int x, int y, int c, int channels, bool hasAlpha, uint32_t top) {
  if (hasAlpha && c == channels - 1 && (x + 5 * y) % 7 == 0) return 0;
  return static_cast<uint32_t>(x * 37 + y * 11 + c * 89 + (x * y) % 23) % (top + 1);
}

inline void check(int code) {
  if (code != 0) throw std::runtime_error(spng_strerror(code));
}

// The PNG file of the kind, with one EXIF block before the pixels at most.
inline QByteArray encode(int width, int height, const PngKind& kind, const QByteArray& exif) {
  const std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(SPNG_CTX_ENCODER),
                                                           spng_ctx_free);
  check(spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1));
  spng_ihdr ihdr{};
  ihdr.width = static_cast<uint32_t>(width);
  ihdr.height = static_cast<uint32_t>(height);
  ihdr.bit_depth = kind.depth;
  ihdr.color_type = kind.colourType;
  ihdr.interlace_method = kind.interlaced ? 1 : 0;
  check(spng_set_ihdr(ctx.get(), &ihdr));
  const bool palette = kind.colourType == SPNG_COLOR_TYPE_INDEXED;
  const uint32_t top = (uint32_t{1} << kind.depth) - 1;
  if (palette) {
    spng_plte plte{};
    plte.n_entries = top + 1;
    for (uint32_t i = 0; i <= top; ++i) {
      plte.entries[i] = {static_cast<uint8_t>(i * 37), static_cast<uint8_t>(255 - i * 11),
                         static_cast<uint8_t>(i * 91), 0};
    }
    check(spng_set_plte(ctx.get(), &plte));
  }
  if (kind.transparency) {
    spng_trns trns{};
    if (palette) {
      trns.n_type3_entries = top + 1;
      for (uint32_t i = 0; i <= top; ++i) trns.type3_alpha[i] = static_cast<uint8_t>(i * 53);
    }
    check(spng_set_trns(ctx.get(), &trns));
  }
  if (!kind.icc.isEmpty()) {
    spng_iccp iccp{};
    std::strcpy(iccp.profile_name, "test");
    iccp.profile_len = static_cast<std::size_t>(kind.icc.size());
    iccp.profile = const_cast<char*>(kind.icc.constData());
    check(spng_set_iccp(ctx.get(), &iccp));
  }
  if (!exif.isEmpty()) {
    spng_exif block{};
    block.length = static_cast<std::size_t>(exif.size());
    block.data = const_cast<char*>(exif.constData());
    check(spng_set_exif(ctx.get(), &block));
  }
  // The samples packed as the file holds them, 16-bit ones in the
  // machine's order (SPNG_FMT_PNG).
  const int channels = kChannels[kind.colourType];
  const bool hasAlpha = kind.colourType == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ||
                        kind.colourType == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  const std::size_t rowBytes = (std::size_t{1} * width * channels * kind.depth + 7) / 8;
  std::vector<unsigned char> pixels(rowBytes * static_cast<std::size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    unsigned char* row = pixels.data() + rowBytes * static_cast<std::size_t>(y);
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) {
        const uint32_t v = sample(x, y, c, channels, hasAlpha, top);
        const std::size_t bit = (std::size_t{1} * x * channels + c) * kind.depth;
        if (kind.depth == 16) {
          const auto value = static_cast<uint16_t>(v);
          std::memcpy(row + bit / 8, &value, 2);
        } else {
          row[bit / 8] |= static_cast<unsigned char>(v << (8 - kind.depth - bit % 8));
        }
      }
    }
  }
  check(spng_encode_image(ctx.get(), pixels.data(), pixels.size(), SPNG_FMT_PNG,
                          SPNG_ENCODE_FINALIZE));
  std::size_t size = 0;
  int error = 0;
  void* bytes = spng_get_png_buffer(ctx.get(), &size, &error);
  check(error);
  QByteArray file(static_cast<const char*>(bytes), static_cast<qsizetype>(size));
  std::free(bytes);
  return file;
}

// The whole chunk (length, type, data, checksum) of the first of `type`.
inline QByteArray chunkOf(const QByteArray& png, const char* type) {
  for (qsizetype at = 8; at + 12 <= png.size();) {
    const auto length = static_cast<qsizetype>(uint32_t{static_cast<uint8_t>(png[at])} << 24 |
                                               uint32_t{static_cast<uint8_t>(png[at + 1])} << 16 |
                                               uint32_t{static_cast<uint8_t>(png[at + 2])} << 8 |
                                               static_cast<uint8_t>(png[at + 3]));
    if (png.mid(at + 4, 4) == type) return png.mid(at, length + 12);
    at += length + 12;
  }
  return {};
}

}  // namespace png_files

inline QByteArray pngFile(int width, int height, const PngKind& kind) {
  QByteArray file = png_files::encode(width, height, kind, kind.exif);
  if (!kind.exifAfterPixels.isEmpty()) {
    // libspng writes its EXIF block before the pixels: that of a file of its
    // own goes in just before IEND, the last 12 bytes.
    const QByteArray after = png_files::chunkOf(
        png_files::encode(width, height, PngKind{}, kind.exifAfterPixels), "eXIf");
    file.insert(file.size() - 12, after);
  }
  return file;
}

struct BmpKind {
  int bits = 24;  // 1, 4, 8 (a colour table), 16 (5 bits a colour), 24, 32 (bit masks)
  bool topDown = false;
  // Entries of the colour table; fewer than the depth can name leave the
  // indices beyond it to the damage.
  int colours = 256;
  bool runLength = false;  // 8 bits: RLE8, a run of one pixel each
};

namespace bmp_files {

inline void put(QByteArray& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.append(static_cast<char>(value >> (8 * i)));
}

}  // namespace bmp_files

inline QByteArray bmpFile(int width, int height, const BmpKind& kind) {
  using bmp_files::put;
  const bool indexed = kind.bits <= 8;
  const int entries = indexed ? std::min(kind.colours, 1 << kind.bits) : 0;
  const uint32_t top = indexed ? (uint32_t{1} << kind.bits) - 1 : 255;
  QByteArray pixels;
  for (int i = 0; i < height; ++i) {
    const int y = kind.topDown ? i : height - 1 - i;
    const qsizetype start = pixels.size();
    uint32_t bits = 0;
    int held = 0;
    for (int x = 0; x < width; ++x) {
      const uint32_t r = png_files::sample(x, y, 0, 3, false, top);
      const uint32_t g = png_files::sample(x, y, 1, 3, false, 255);
      const uint32_t b = png_files::sample(x, y, 2, 3, false, 255);
      if (kind.runLength) {
        put(pixels, 1, 1);
        put(pixels, r, 1);
      } else if (indexed) {
        bits = bits << kind.bits | r;
        held += kind.bits;
        if (held == 8) {
          put(pixels, bits, 1);
          bits = 0;
          held = 0;
        }
      } else if (kind.bits == 16) {
        put(pixels, (r >> 3) << 10 | (g >> 3) << 5 | b >> 3, 2);
      } else if (kind.bits == 24) {
        put(pixels, b | g << 8 | r << 16, 3);
      } else {
        put(pixels, r << 24 | g << 16 | b << 8, 4);  // masks: red, green, blue from the top
      }
    }
    if (held > 0) put(pixels, bits << (8 - held), 1);
    if (kind.runLength) {
      put(pixels, 0, 2);  // end of line
    } else {
      while ((pixels.size() - start) % 4 != 0) pixels.append('\0');
    }
  }
  if (kind.runLength) put(pixels, 0x0100, 2);  // end of bitmap
  const bool masks = kind.bits == 32;
  const uint32_t headers = 14 + 40 + (masks ? 12 : 0) + 4 * entries;
  QByteArray file("BM");
  put(file, headers + static_cast<uint32_t>(pixels.size()), 4);
  put(file, 0, 4);
  put(file, headers, 4);
  put(file, 40, 4);
  put(file, static_cast<uint32_t>(width), 4);
  put(file, static_cast<uint32_t>(kind.topDown ? -height : height), 4);
  put(file, 1, 2);
  put(file, static_cast<uint32_t>(kind.bits), 2);
  put(file, kind.runLength ? 1 : masks ? 3 : 0, 4);
  put(file, static_cast<uint32_t>(pixels.size()), 4);
  put(file, 2835, 4);
  put(file, 2835, 4);
  put(file, static_cast<uint32_t>(entries), 4);
  put(file, 0, 4);
  if (masks) {
    put(file, 0xFF000000u, 4);
    put(file, 0x00FF0000u, 4);
    put(file, 0x0000FF00u, 4);
  }
  for (int i = 0; i < entries; ++i) put(file, static_cast<uint32_t>(i * 0x010305) & 0xFFFFFF, 4);
  return file + pixels;
}

struct GifKind {
  bool interlaced = false;
  int transparent = -1;  // the transparent colour's index
  // Where the picture stands on a screen this much larger each way.
  int left = 0;
  int top = 0;
};

namespace gif_files {

inline int append(GifFileType* gif, const GifByteType* bytes, int length) {
  static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), length);
  return length;
}

}  // namespace gif_files

// A GIF file of one picture of the size, in 256 colours.
inline QByteArray gifFile(int width, int height, const GifKind& kind) {
  QByteArray bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, gif_files::append, &error);
  if (gif == nullptr) throw std::runtime_error(GifErrorString(error));
  const auto fail = [&] {
    EGifCloseFile(gif, &error);
    throw std::runtime_error("cannot write the GIF file");
  };
  EGifSetGifVersion(gif, true);
  GifColorType colours[256];
  for (int i = 0; i < 256; ++i) {
    colours[i] = {static_cast<GifByteType>(i * 37), static_cast<GifByteType>(255 - i),
                  static_cast<GifByteType>(i * 91)};
  }
  ColorMapObject* map = GifMakeMapObject(256, colours);
  const int put = EGifPutScreenDesc(gif, width + 2 * kind.left, height + 2 * kind.top, 8, 0, map);
  GifFreeMapObject(map);
  if (put == GIF_ERROR) fail();
  if (kind.transparent >= 0) {
    GraphicsControlBlock control{};
    control.TransparentColor = kind.transparent;
    GifByteType block[4];
    const auto length = static_cast<int>(EGifGCBToExtension(&control, block));
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, length, block) == GIF_ERROR) fail();
  }
  if (EGifPutImageDesc(gif, kind.left, kind.top, width, height, kind.interlaced, nullptr) ==
      GIF_ERROR) {
    fail();
  }
  std::vector<int> order;
  if (kind.interlaced) {
    for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
      for (int y = start; y < height; y += step) order.push_back(y);
    }
  } else {
    for (int y = 0; y < height; ++y) order.push_back(y);
  }
  std::vector<GifPixelType> line(static_cast<std::size_t>(width));
  for (const int y : order) {
    for (int x = 0; x < width; ++x) {
      line[static_cast<std::size_t>(x)] =
          static_cast<GifPixelType>(png_files::sample(x, y, 0, 1, false, 255));
    }
    if (EGifPutLine(gif, line.data(), width) == GIF_ERROR) fail();
  }
  if (EGifCloseFile(gif, &error) == GIF_ERROR) throw std::runtime_error(GifErrorString(error));
  return bytes;
}

struct WebpKind {
  bool lossless = false;
  bool alpha = false;
  QByteArray icc = {};
  QByteArray exif = {};
  // Where the picture stands, as the first frame of an animation, on a
  // canvas this much larger each way (even numbers; 0: a still picture).
  int left = 0;
  int top = 0;
};

namespace webp_files {

inline QByteArray chunk(const char* fourcc, const QByteArray& payload) {
  QByteArray out(fourcc, 4);
  bmp_files::put(out, static_cast<uint32_t>(payload.size()), 4);
  out += payload;
  if (payload.size() % 2 != 0) out.append('\0');
  return out;
}

}  // namespace webp_files

// A WebP file of the size. Its extended header, profile and EXIF block and
// animation chunks are laid out here; libwebp codes the picture.
inline QByteArray webpFile(int width, int height, const WebpKind& kind) {
  using bmp_files::put;
  using webp_files::chunk;
  std::vector<uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < 4; ++c) {
        rgba[(static_cast<std::size_t>(y) * width + x) * 4 + c] = static_cast<uint8_t>(
            kind.alpha || c < 3 ? png_files::sample(x, y, c, 4, true, 255) : 255);
      }
    }
  }
  uint8_t* coded = nullptr;
  const std::size_t size =
      kind.lossless ? WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &coded)
                    : WebPEncodeRGBA(rgba.data(), width, height, width * 4, 80, &coded);
  if (size == 0) throw std::runtime_error("cannot code the WebP file");
  QByteArray file(reinterpret_cast<const char*>(coded), static_cast<qsizetype>(size));
  WebPFree(coded);
  const bool animated = kind.left > 0 || kind.top > 0;
  if (kind.icc.isEmpty() && kind.exif.isEmpty() && !animated) return file;
  // The picture's chunks, after any extended header libwebp wrote.
  QByteArray image = file.mid(12);
  if (image.startsWith("VP8X")) image = image.mid(18);
  const int canvasWidth = width + 2 * kind.left;
  const int canvasHeight = height + 2 * kind.top;
  QByteArray header;
  put(header,
      (kind.icc.isEmpty() ? 0 : 0x20) | (kind.alpha ? 0x10 : 0) | (kind.exif.isEmpty() ? 0 : 0x08) |
          (animated ? 0x02 : 0),
      4);
  put(header, static_cast<uint32_t>(canvasWidth - 1), 3);
  put(header, static_cast<uint32_t>(canvasHeight - 1), 3);
  QByteArray body = chunk("VP8X", header);
  if (!kind.icc.isEmpty()) body += chunk("ICCP", kind.icc);
  if (animated) {
    QByteArray animation;
    put(animation, 0, 4);  // background colour
    put(animation, 0, 2);  // loops
    body += chunk("ANIM", animation);
    QByteArray frame;
    put(frame, static_cast<uint32_t>(kind.left / 2), 3);
    put(frame, static_cast<uint32_t>(kind.top / 2), 3);
    put(frame, static_cast<uint32_t>(width - 1), 3);
    put(frame, static_cast<uint32_t>(height - 1), 3);
    put(frame, 100, 3);  // duration
    put(frame, 0, 1);
    body += chunk("ANMF", frame + image);
  } else {
    body += image;
  }
  if (!kind.exif.isEmpty()) body += chunk("EXIF", kind.exif);
  QByteArray riff("RIFF");
  put(riff, static_cast<uint32_t>(body.size() + 4), 4);
  return riff + "WEBP" + body;
}

}  // namespace kt::test
