#pragma once

#include <spng.h>

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "raster/picture_file.h"

namespace kt::picture {

// What a walk over a PNG file's chunks finds, from their headers alone:
// whether one holds pixel data, where the data end inside a chunk
// (`cutChunk`, -1 when they do not), and whether the EXIF block the
// library takes is in an eXIf chunk after the pixel data, so that it is
// known only once the pixels are read.
struct PngChunks {
  bool pixelData = false;
  int64_t cutChunk = -1;
  bool exifAfterPixels = false;
  bool profile = false;  // an iCCP chunk
};

// The bytes of a PNG file as libspng reads them (spng_set_png_stream):
// from memory, or from the file a block at a time (PictureFileReader), so
// that no more of a file of any size is held than one block.
//
// A file cut short inside a chunk is mended for the library (mendAt), which
// refuses a chunk that reaches beyond the data: the cut chunk holds what is
// there (pixel data) or is left out (any other), and the file ends after
// it, with a checksum of zeros, as there is none to check.
class PngInput {
 public:
  // The bytes in memory, not copied; they must outlive the input.
  PngInput(const uchar* data, std::size_t size);
  // The file, opened here; throws kt::Error naming it when it cannot be.
  explicit PngInput(const QString& path);
  PngInput(const PngInput&) = delete;
  PngInput& operator=(const PngInput&) = delete;

  // The file's size.
  std::size_t size() const { return m_size; }
  // Whether the file starts with the PNG signature.
  bool hasSignature();
  // The file's chunks, walked from the signature on.
  PngChunks walk();
  // From now on the library reads the file mended at the chunk that starts
  // at `cutChunk`, the one the data end in.
  void mendAt(std::size_t cutChunk);
  // From now on the library reads the file without its chunks of this type
  // (a profile that inflates past the library's limits), from the start.
  void leaveOut(const char (&type)[5]);
  // Sets the library's source to this input.
  int attach(spng_ctx* ctx);
  // Throws kt::Error naming the file once a read of it has failed (which
  // the library saw as the end of its input).
  void checkReads() const;

 private:
  // A stretch of the bytes the library reads: of the file, or the mended
  // chunk's header or checksum.
  struct Part {
    std::size_t from = 0;  // in the file, unless `own`
    std::size_t length = 0;
    bool own = false;
    std::array<uchar, 8> bytes{};
  };

  static int read(spng_ctx* ctx, void* user, void* out, std::size_t length);
  // `length` bytes of the file from `at`; false when they are not all there.
  bool readAt(std::size_t at, uchar* out, std::size_t length);
  // The next bytes of the library's reading, in order, from the parts.
  bool readNext(uchar* out, std::size_t length);

  const uchar* m_data = nullptr;                          // the bytes in memory
  std::unique_ptr<kt::raster::PictureFileReader> m_file;  // else the file
  std::size_t m_size = 0;
  std::vector<Part> m_parts;
  std::size_t m_part = 0;    // the part being read
  std::size_t m_inPart = 0;  // bytes of it read
  std::size_t m_unread = 0;  // bytes of all the parts not read yet
};

}  // namespace kt::picture
