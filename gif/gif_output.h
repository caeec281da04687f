#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kt::gif {

// Where a GIF stream goes: a file or a byte buffer.
class GifOutput {
 public:
  virtual ~GifOutput() = default;
  // Writes the bytes and returns how many were actually written.
  virtual std::size_t write(const uint8_t* data, std::size_t size) = 0;
};

// Appends the stream to a byte buffer.
class MemoryOutput final : public GifOutput {
 public:
  explicit MemoryOutput(std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
  std::size_t write(const uint8_t* data, std::size_t size) override {
    m_bytes.insert(m_bytes.end(), data, data + size);
    return size;
  }

 private:
  std::vector<uint8_t>& m_bytes;
};

// Packs image-data bytes into sub-blocks: a length byte and up to 255 data
// bytes. A block goes out as soon as it is full, and finish() writes the
// last, shorter one, so no empty block ever precedes the terminator.
class TGIFWriter {
 public:
  explicit TGIFWriter(GifOutput& out) : m_out(out) {}

  void writeByte(uint8_t byte) {
    m_buffer[++m_fill] = byte;
    if (m_fill == kBlockSize) flushBlock();
  }
  // Writes the bytes still held, if any.
  void finish() {
    if (m_fill > 0) flushBlock();
  }

 private:
  static constexpr std::size_t kBlockSize = 255;
  void flushBlock();

  GifOutput& m_out;
  uint8_t m_buffer[kBlockSize + 1] = {};  // length byte, then the data
  std::size_t m_fill = 0;
};

}  // namespace kt::gif
