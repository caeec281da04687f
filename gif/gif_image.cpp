/*
 * Turns a piece raster into a one-frame GIF and serialises it. assign() gives the frame a palette
 * and one index per pixel, by exact colour lookup for a device raster or by colour reduction
 * otherwise, then addFrame() widens the logical screen to hold it. Saving runs from the image
 * down: header, global table if it holds colours, each frame's extensions, descriptor, table and
 * codes, then the trailer. Files and byte buffers share this path through GifOutput, and frames
 * refer back to their image for settings, warnings and the global table.
 */
#include "gif/gif_image.h"

#include <QFile>
#include <array>
#include <new>

#include "gif/color_reduction.h"
#include "gif/gif_encoder.h"
#include "gif/gif_exception.h"
#include "platform/error.h"
#include "raster/piece_raster.h"

namespace kt::gif {

namespace {

constexpr int kMaxSide = 65535;

void putByte(GifOutput& out, uint8_t byte) { out.write(&byte, 1); }

// GIF stores 16-bit values low byte first: 300 (0x012C) goes out as 2C 01.
void putWord(std::vector<uint8_t>& bytes, uint16_t value) {
  bytes.push_back(static_cast<uint8_t>(value & 0xFF));
  bytes.push_back(static_cast<uint8_t>(value >> 8));
}

// Colours of a device raster, taken over in order of first appearance. A
// small open-addressing hash replaces the search of the table.
class DeviceColorIndex {
 public:
  // A key of 0 marks a free slot, so the keys must be cleared before the first lookup.
  explicit DeviceColorIndex(TGIFColorMap& map) : m_map(map) { m_keys.fill(0); }

  uint8_t indexOf(uint8_t r, uint8_t g, uint8_t b) {
    // Bit 24 keeps the key of black (0, 0, 0) from being 0, which would read as a free slot.
    const uint32_t key = 0x1000000u | (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
    // Multiplicative hashing: the product wraps at 32 bits and its top 10 bits pick one of the
    // 1024 slots.
    uint32_t slot = (key * 2654435761u) >> (32 - kBits);
    // Linear probing, wrapping at the end of the table. It always meets a free slot, because at
    // most 256 of the 1024 are ever taken.
    while (m_keys[slot] != 0) {
      if (m_keys[slot] == key) return m_values[slot];
      slot = (slot + 1) & (kSlots - 1);
    }
    // The slot is filled only after add() succeeds, so a failure leaves no key without a valid
    // index.
    const int index = m_map.add(Rgb{r, g, b});  // fails at the 257th colour
    m_keys[slot] = key;
    m_values[slot] = static_cast<uint8_t>(index);
    return m_values[slot];
  }

 private:
  static constexpr int kBits = 10;
  static constexpr uint32_t kSlots = 1u << kBits;
  TGIFColorMap& m_map;
  std::array<uint32_t, kSlots> m_keys;
  std::array<uint8_t, kSlots> m_values{};
};

// A colour table padded with black to a power of two entries (at least 2).
void writeColorTable(GifOutput& out, const TGIFColorMap& map) {
  // Three bytes per entry: with 3 bits the table has 24 bytes, and 5 colours leave the last 9 at
  // 0, which is the black padding.
  std::vector<uint8_t> table(static_cast<std::size_t>(3) << map.bits(), 0);
  for (int i = 0; i < map.count(); ++i) {
    table[3 * static_cast<std::size_t>(i)] = map[i].r;
    table[3 * static_cast<std::size_t>(i) + 1] = map[i].g;
    table[3 * static_cast<std::size_t>(i) + 2] = map[i].b;
  }
  if (out.write(table.data(), table.size()) != table.size())
    throw GIFException("Stream write error");
}

// Writes into a QFile, reporting how much went out.
class FileOutput final : public GifOutput {
 public:
  explicit FileOutput(QFile& file) : m_file(file) {}
  std::size_t write(const uint8_t* data, std::size_t size) override {
    const qint64 n = m_file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    // QFile reports an error as -1. Returning 0 instead makes it look like a short write, which
    // callers comparing sizes detect.
    return n < 0 ? 0 : static_cast<std::size_t>(n);
  }

 private:
  QFile& m_file;
};

}  // namespace

// --- TGIFGraphicControlExtension ---

void TGIFGraphicControlExtension::setTransparentColorIndex(int index) {
  // The check uses the table in force at the time of the call, so the frame's colours should be in
  // place first. With no colours in either table there is no range to check, and the low 8 bits of
  // the index are stored.
  const TGIFColorMap& table = m_frame.activeColorMap();
  if (table.count() > 0 && (index < 0 || index >= table.count())) {
    m_frame.m_image.warning("Invalid color index");
    index = 0;
  }
  m_transparentIndex = static_cast<uint8_t>(index);
}

void TGIFGraphicControlExtension::saveToStream(GifOutput& out) const {
  // The delay goes out low byte first, and the transparent index is written even when the
  // transparency flag is off.
  const uint8_t bytes[8] = {0x21,
                            0xF9,
                            0x04,
                            static_cast<uint8_t>(m_transparent ? 0x01 : 0x00),
                            static_cast<uint8_t>(m_delay & 0xFF),
                            static_cast<uint8_t>(m_delay >> 8),
                            m_transparentIndex,
                            0x00};
  out.write(bytes, sizeof bytes);
}

// --- TGIFSubImage ---

const TGIFColorMap& TGIFSubImage::activeColorMap() const {
  if (!m_colorMap.empty()) return m_colorMap;
  if (!m_image.m_globalColorMap.empty()) return m_image.m_globalColorMap;
  return m_colorMap;
}

TGIFGraphicControlExtension& TGIFSubImage::addGraphicControlExtension() {
  // Each block is allocated on its own, so the returned reference stays valid when later additions
  // make the vector grow.
  m_extensions.push_back(std::make_unique<TGIFGraphicControlExtension>(*this));
  return *m_extensions.back();
}

const TGIFGraphicControlExtension* TGIFSubImage::graphicControlExtension() const {
  return m_extensions.empty() ? nullptr : m_extensions.front().get();
}

bool TGIFSubImage::transparent() const {
  const TGIFGraphicControlExtension* control = graphicControlExtension();
  return control != nullptr && control->transparent();
}

void TGIFSubImage::assignPixels(const kt::raster::PieceRaster& raster) {
  if (raster.empty()) return;
  // Descriptor and screen hold 16-bit sides, so a larger raster is refused before the casts below
  // could cut its size.
  if (raster.width() > kMaxSide || raster.height() > kMaxSide)
    throw GIFException("Image too large for GIF: at most 65535 by 65535 pixels");
  const int w = raster.width();
  const int h = raster.height();

  if (raster.kind() == kt::raster::RasterKind::Device) {
    m_width = static_cast<uint16_t>(w);
    m_height = static_cast<uint16_t>(h);
    m_data.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    // Fills the frame's own table while the pixels are indexed; this starts from an empty table,
    // as the hash knows nothing of colours already there.
    DeviceColorIndex colors(m_colorMap);
    uint8_t* out = m_data.data();
    for (int y = 0; y < h; ++y) {
      // The row pointer is fetched anew for each line, so padding between raster rows never
      // reaches the index data.
      const uint8_t* in = raster.row(y);
      // Pixels are stored blue, green, red, hence the reversed order of the arguments.
      for (int x = 0; x < w; ++x, in += 3) *out++ = colors.indexOf(in[2], in[1], in[0]);
    }
    return;
  }

  PaletteRaster reduced = reduceColors(raster, m_image.ReductionMethod);
  // The size comes from the reduced raster, so that it matches the indices taken over below.
  m_width = static_cast<uint16_t>(reduced.width);
  m_height = static_cast<uint16_t>(reduced.height);
  m_colorMap.assign(reduced.palette);
  m_data = std::move(reduced.indices);
}

uint8_t TGIFSubImage::descriptorPackedFields() const {
  // Interlace (bit 6) is never set here, so a frame without a table of its
  // own keeps nothing of an earlier packed byte.
  if (m_colorMap.empty()) return 0;
  // The size field holds b - 1, for a table of 2 to the power b entries: an unsorted table with b
  // = 8 gives 0x87, a sorted one 0xA7.
  return static_cast<uint8_t>(0x80 | (m_colorMap.sorted() ? 0x20 : 0) | (m_colorMap.bits() - 1));
}

void TGIFSubImage::saveToStream(GifOutput& out) const {
  // Extensions come before the emptiness test, so an empty frame still writes its control blocks.
  for (const auto& extension : m_extensions) extension->saveToStream(out);
  if (empty()) return;

  std::vector<uint8_t> descriptor;
  // One separator byte, four 2-byte values and the packed byte make 10.
  descriptor.reserve(10);
  descriptor.push_back(0x2C);
  putWord(descriptor, m_left);
  putWord(descriptor, m_top);
  putWord(descriptor, m_width);
  putWord(descriptor, m_height);
  descriptor.push_back(descriptorPackedFields());
  out.write(descriptor.data(), descriptor.size());

  int bits;
  int colorCount;
  if (!m_colorMap.empty()) {
    bits = m_colorMap.bits();
    colorCount = m_colorMap.count();
    writeColorTable(out, m_colorMap);
  } else {
    // A frame without its own table takes the widest table of the image, and every index
    // expressible in that many bits passes as a colour.
    bits = m_image.largestColorBits();
    colorCount = 1 << bits;
  }
  writeImageData(out, bits, colorCount, m_width, m_height, m_data.data(), m_image.CodingMode);
}

// --- TGIFImage ---

TGIFImage::TGIFImage(TReductionMethod reduction) : ReductionMethod(reduction) {}

TGIFImage::~TGIFImage() = default;

void TGIFImage::warning(const std::string& message) const {
  // Without a handler the warning is dropped; it never stops the operation.
  if (m_onWarning) m_onWarning(message);
}

// The writer settings and the warning handler survive, so the image can be assigned again with the
// same choices.
void TGIFImage::clear() {
  m_frames.clear();
  m_globalColorMap.clear();
  m_screenWidth = 0;
  m_screenHeight = 0;
}

void TGIFImage::assign(const kt::raster::PieceRaster& raster) {
  clear();
  // The frame joins the image only once complete. If assignPixels throws, the image stays cleared,
  // without a half-built frame.
  auto frame = std::make_unique<TGIFSubImage>(*this);
  try {
    frame->assignPixels(raster);
  } catch (const std::bad_alloc&) {
    throw GIFException("Failed to allocate memory for GIF DIB");
  }
  addFrame(std::move(frame));
}

void TGIFImage::addFrame(std::unique_ptr<TGIFSubImage> frame) {
  // The edges are read before the frame is moved away below, and computed as int so that the sum
  // of two 16-bit values cannot wrap.
  const int right = frame->left() + frame->width();
  const int bottom = frame->top() + frame->height();
  m_frames.push_back(std::move(frame));
  bool grew = false;
  // The screen only grows. After clear() it is 0 by 0, so assigning a 10 by 5 raster enlarges both
  // sides and raises all three warnings.
  if (right > m_screenWidth) {
    m_screenWidth = static_cast<uint16_t>(right);
    warning("Image width too small for contained frames");
    grew = true;
  }
  if (bottom > m_screenHeight) {
    m_screenHeight = static_cast<uint16_t>(bottom);
    warning("Image height too small for contained frames");
    grew = true;
  }
  if (grew) warning("Image exceeds Logical Screen size");
}

int TGIFImage::largestColorBits() const {
  int bits = m_globalColorMap.bits();
  for (const auto& frame : m_frames)
    if (frame->colorMap().bits() > bits) bits = frame->colorMap().bits();
  return bits;
}

uint8_t TGIFImage::screenPackedFields() const {
  // Colour resolution: the largest (b - 1), -1 for an empty table, and the
  // size field the largest b minus 1; both keep their low 3 bits only.
  const int resolution = largestColorBits() - 1;
  const bool global = !m_globalColorMap.empty();
  // With no global table and a largest b of 8 the result is 0x77. When every table is empty, -1 &
  // 7 is also 7 and the byte is the same.
  return static_cast<uint8_t>((global ? 0x80 : 0) | ((resolution & 7) << 4) |
                              (global && m_globalColorMap.sorted() ? 0x08 : 0) | (resolution & 7));
}

std::string TGIFImage::version() const {
  if (m_frames.empty()) throw GIFException("Unsupported GIF version");
  // One sorted table or extension anywhere is enough, since both belong to the 89a format.
  for (const auto& frame : m_frames)
    if (frame->colorMap().sorted() || frame->hasExtensions()) return "89a";
  return "87a";
}

void TGIFImage::saveToStream(GifOutput& out) const {
  // Asked for first, so that an image without frames fails before any byte is written.
  const std::string ver = version();
  std::vector<uint8_t> header = {'G', 'I', 'F'};
  header.insert(header.end(), ver.begin(), ver.end());
  putWord(header, m_screenWidth);
  putWord(header, m_screenHeight);
  header.push_back(screenPackedFields());
  header.push_back(0);  // background colour index
  header.push_back(0);  // pixel aspect ratio
  out.write(header.data(), header.size());

  if (!m_globalColorMap.empty()) writeColorTable(out, m_globalColorMap);

  for (const auto& frame : m_frames) frame->saveToStream(out);
  // The trailer byte ends the GIF stream.
  putByte(out, 0x3B);
}

std::vector<uint8_t> TGIFImage::saveToBytes() const {
  // Room for the usual size: codes of about 9 bits per pixel at most, in
  // blocks of 255, and the tables; the buffer still grows if need be.
  std::size_t estimate = 1024;
  // 1156 / 1024 is about 9/8 bytes per pixel times 256/255 for the length bytes. The 1024 added
  // per frame covers a full 768-byte table and the small blocks.
  for (const auto& frame : m_frames)
    estimate += 1024 + static_cast<std::size_t>(frame->width()) * frame->height() * 1156 / 1024;
  std::vector<uint8_t> bytes;
  bytes.reserve(estimate);
  // The output appends to bytes by reference, so the vector holds the whole stream once
  // saveToStream returns.
  MemoryOutput out(bytes);
  saveToStream(out);
  return bytes;
}

void TGIFImage::saveToFile(const QString& fileName) const {
  QFile file(fileName);
  // Opening empties an existing file at once, before the stream is known to be writable: an image
  // without frames leaves an empty file behind.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw GIFException(kt::formatMessage("Cannot create file %s", fileName.toStdString()));
  FileOutput out(file);
  saveToStream(out);
  // A write the buffer held back and that failed would leave a cut file.
  if (!file.flush()) throw GIFException("Stream write error");
  file.close();
}

}  // namespace kt::gif
