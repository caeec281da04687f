#pragma once

#include <cstdint>
#include <vector>

namespace kt::gif {

struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A GIF colour table of 0 to 256 colours.
class TGIFColorMap {
 public:
  static constexpr int kMaxColors = 256;

  int count() const { return static_cast<int>(m_colors.size()); }
  bool empty() const { return m_colors.empty(); }
  const Rgb& operator[](int index) const { return m_colors[static_cast<std::size_t>(index)]; }
  const std::vector<Rgb>& colors() const { return m_colors; }

  bool sorted() const { return m_sorted; }
  void setSorted(bool sorted) { m_sorted = sorted; }

  void clear() { m_colors.clear(); }
  // Replaces the table with the given colours (at most 256 are kept).
  void assign(const std::vector<Rgb>& colors);
  // Appends a colour and returns its index; a 257th colour fails with
  // "Color table overflow".
  int add(const Rgb& color);

  // Position of an entry equal to the colour: the first such entry when the
  // table is sorted, else the last; -1 when there is none.
  int indexOf(const Rgb& color) const;

  // The table's size exponent b: 0 for no colours, else the smallest of 1..8
  // with 2^b at least the colour count.
  int bits() const { return bitsFor(count()); }
  static int bitsFor(int count);

 private:
  std::vector<Rgb> m_colors;
  bool m_sorted = false;
};

}  // namespace kt::gif
