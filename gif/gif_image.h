#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gif/color_map.h"
#include "gif/gif_output.h"
#include "gif/gif_settings.h"

namespace kt::raster {
class PieceRaster;
}

namespace kt::gif {

// Receives the writer's warnings, such as "Image exceeds Logical Screen size".
using WarningHandler = std::function<void(const std::string& message)>;

class TGIFImage;
class TGIFSubImage;

// The graphic control block of a frame (GIF89a): transparency and timing.
class TGIFGraphicControlExtension {
 public:
  explicit TGIFGraphicControlExtension(TGIFSubImage& frame) : m_frame(frame) {}

  bool transparent() const { return m_transparent; }
  void setTransparent(bool on) { m_transparent = on; }
  int transparentColorIndex() const { return m_transparentIndex; }
  // An index outside the frame's active colour table (when that holds
  // colours) becomes 0, with the warning "Invalid color index".
  void setTransparentColorIndex(int index);

  // 21 F9 04, packed flags, delay (2 bytes), transparent index, 00.
  void saveToStream(GifOutput& out) const;

 private:
  TGIFSubImage& m_frame;
  bool m_transparent = false;
  uint16_t m_delay = 0;
  uint8_t m_transparentIndex = 0;
};

// One frame: bounds, local colour table, one palette index per pixel (rows
// from the top, no padding) and its extension blocks.
class TGIFSubImage {
 public:
  explicit TGIFSubImage(TGIFImage& image) : m_image(image) {}
  TGIFSubImage(const TGIFSubImage&) = delete;
  TGIFSubImage& operator=(const TGIFSubImage&) = delete;

  uint16_t left() const { return m_left; }
  uint16_t top() const { return m_top; }
  uint16_t width() const { return m_width; }
  uint16_t height() const { return m_height; }
  const TGIFColorMap& colorMap() const { return m_colorMap; }
  TGIFColorMap& colorMap() { return m_colorMap; }
  const std::vector<uint8_t>& data() const { return m_data; }
  bool empty() const { return m_data.empty() || m_width == 0 || m_height == 0; }

  // Its own table when that holds colours, else the image's global table
  // when that does, else its own empty table.
  const TGIFColorMap& activeColorMap() const;

  // Adds a graphic control block; the first one is the frame's own.
  TGIFGraphicControlExtension& addGraphicControlExtension();
  const TGIFGraphicControlExtension* graphicControlExtension() const;
  bool transparent() const;
  bool hasExtensions() const { return !m_extensions.empty(); }
  const std::vector<std::unique_ptr<TGIFGraphicControlExtension>>& extensions() const {
    return m_extensions;
  }

  // Extension blocks, then (unless the frame is empty) the image
  // descriptor, the colour table and the image data.
  void saveToStream(GifOutput& out) const;

 private:
  friend class TGIFImage;
  friend class TGIFGraphicControlExtension;
  void assignPixels(const kt::raster::PieceRaster& raster);
  uint8_t descriptorPackedFields() const;

  TGIFImage& m_image;
  uint16_t m_left = 0;
  uint16_t m_top = 0;
  uint16_t m_width = 0;
  uint16_t m_height = 0;
  TGIFColorMap m_colorMap;
  std::vector<uint8_t> m_data;
  std::vector<std::unique_ptr<TGIFGraphicControlExtension>> m_extensions;
};

// A GIF image: the logical screen, an (always empty) global colour table and
// the frames. A piece is one image with one frame made from its raster.
//
//   kt::gif::TGIFImage gif(reduction);       // FixedColorCube when not given
//   gif.CodingMode = kt::gif::TGIFCoding::RunLengthCodes;
//   gif.assign(raster);                      // a kt::raster::PieceRaster
//   gif.saveToFile(name);  or  std::vector<uint8_t> bytes = gif.saveToBytes();
//
// An image holds no shared state, so images may be built and saved on
// several threads at once.
class TGIFImage {
 public:
  explicit TGIFImage(TReductionMethod reduction = TReductionMethod::FixedColorCube);
  TGIFImage(const TGIFImage&) = delete;
  TGIFImage& operator=(const TGIFImage&) = delete;
  ~TGIFImage();

  // Writer settings, taken at creation. Only ReductionMethod and CodingMode
  // change what is written; PaletteBits and MappingMode keep their values.
  TReductionMethod ReductionMethod;
  int32_t PaletteBits = 8;
  TColorMappingMode MappingMode = TColorMappingMode::NearestColor;
  TGIFCoding CodingMode = TGIFCoding::LzwCodes;

  void setOnWarning(WarningHandler handler) { m_onWarning = std::move(handler); }
  void warning(const std::string& message) const;

  // Removes every frame, empties the global table, sets the screen to 0 by 0.
  void clear();

  // Makes the image's single frame from a piece raster. A direct-colour
  // raster is reduced to a palette by ReductionMethod; a device raster keeps
  // its exact colours in order of first appearance and fails with "Color
  // table overflow" at a 257th colour. An empty raster gives an empty frame.
  void assign(const kt::raster::PieceRaster& raster);

  int frameCount() const { return static_cast<int>(m_frames.size()); }
  TGIFSubImage& frame(int index) { return *m_frames[static_cast<std::size_t>(index)]; }
  const TGIFSubImage& frame(int index) const { return *m_frames[static_cast<std::size_t>(index)]; }
  const TGIFColorMap& globalColorMap() const { return m_globalColorMap; }
  int screenWidth() const { return m_screenWidth; }
  int screenHeight() const { return m_screenHeight; }

  // "87a", or "89a" when a frame has a sorted table or any extension block.
  // Fails with "Unsupported GIF version" when there is no frame.
  std::string version() const;

  // Writes the whole GIF stream.
  void saveToStream(GifOutput& out) const;
  std::vector<uint8_t> saveToBytes() const;
  // Creates (or empties) the file and writes the stream into it; fails with
  // "Cannot create file %s". A failed save leaves the partial file in place.
  void saveToFile(const QString& fileName) const;

 private:
  friend class TGIFSubImage;
  void addFrame(std::unique_ptr<TGIFSubImage> frame);
  // The largest b over the global table and every frame's table.
  int largestColorBits() const;
  uint8_t screenPackedFields() const;

  std::vector<std::unique_ptr<TGIFSubImage>> m_frames;
  TGIFColorMap m_globalColorMap;
  uint16_t m_screenWidth = 0;
  uint16_t m_screenHeight = 0;
  WarningHandler m_onWarning;
};

}  // namespace kt::gif
