#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gif/color_map.h"

namespace kt::gif {

// Octree colour quantizer with 8 colour bits. Colours go in pixel by pixel;
// whenever the tree holds more leaves than the maximum, the most recently
// created node of the deepest level that still has children is folded into
// a leaf. Sums and counts are 64-bit so that no leaf overflows, however many
// pixels it gathers.
class TColorQuantizer {
 public:
  static constexpr int kColorBits = 8;

  explicit TColorQuantizer(int maxColors);

  void addColor(uint8_t r, uint8_t g, uint8_t b);
  // Adds a row of 24-bit pixels stored blue, green, red.
  void addRow(const uint8_t* bgr, int count);

  int leafCount() const { return m_leafCount; }

  // The leaves' mean colours, depth first from the root, children in index
  // order 0 to 7.
  std::vector<Rgb> colors() const;

 private:
  static constexpr int32_t kNone = -1;

  struct TOctreeNode {
    bool leaf = false;
    uint64_t pixelCount = 0;
    uint64_t redSum = 0;
    uint64_t greenSum = 0;
    uint64_t blueSum = 0;
    int32_t next = kNone;  // next node of the same level's reducible list
    std::array<int32_t, 8> child{};
  };

  int32_t createNode(int level);
  void freeNode(int32_t node);
  bool reduceTree();
  void addToLeaf(int32_t leaf, uint8_t r, uint8_t g, uint8_t b);
  void walk(int32_t node, std::vector<Rgb>& out) const;

  // Nodes live in a pool and refer to each other by index; freed nodes are
  // reused, so the pool never outgrows the largest tree.
  std::vector<TOctreeNode> m_nodes;
  std::vector<int32_t> m_free;
  int32_t m_root = kNone;
  int m_leafCount = 0;
  int m_maxColors;
  std::array<int32_t, kColorBits> m_reducible;  // stacks: front is the newest

  // The leaf the previous colour reached, so that a run of one colour skips
  // the walk down. Any reduction forgets it.
  uint32_t m_lastCode = 0;
  int32_t m_lastLeaf = kNone;
};

}  // namespace kt::gif
