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

  // maxColors is at most 256.
  explicit TColorQuantizer(int maxColors);

  void addColor(uint8_t r, uint8_t g, uint8_t b);
  // Adds a row of 24-bit pixels stored blue, green, red.
  void addRow(const uint8_t* bgr, int count);

  int leafCount() const { return m_leafCount; }

  // The leaves' mean colours, depth first from the root, children in index
  // order 0 to 7.
  std::vector<Rgb> colors() const;

 private:
  // Nodes live in a pool and refer to each other by index; freed nodes are
  // reused. Every inner node lies above some leaf, so at most
  // 1 + 8 * (maxColors + 1) nodes are alive and 16-bit links suffice. The
  // links and leaf flags walked for every pixel are kept apart from the
  // sums, which only the leaf reached needs.
  using NodeId = int16_t;
  static constexpr NodeId kNone = -1;

  struct TOctreeNode {
    std::array<NodeId, 8> child;
    NodeId next;  // next node of the same level's reducible list
    bool leaf;
  };
  struct LeafSums {
    uint64_t pixelCount;
    uint64_t redSum;
    uint64_t greenSum;
    uint64_t blueSum;
  };

  NodeId createNode(int level);
  bool reduceTree();
  void walk(NodeId node, std::vector<Rgb>& out) const;

  TOctreeNode& node(NodeId id) { return m_nodes[static_cast<std::size_t>(id)]; }
  const TOctreeNode& node(NodeId id) const { return m_nodes[static_cast<std::size_t>(id)]; }
  LeafSums& sums(NodeId id) { return m_sums[static_cast<std::size_t>(id)]; }

  std::vector<TOctreeNode> m_nodes;
  std::vector<LeafSums> m_sums;
  std::vector<NodeId> m_free;
  NodeId m_root = kNone;
  int m_leafCount = 0;
  int m_maxColors;
  std::array<NodeId, kColorBits> m_reducible;  // stacks: front is the newest

  // The nodes the previous colour passed, level by level down to its leaf:
  // the next colour starts below the levels whose child indices it shares.
  // Nodes only come and go below a path, except in a reduction, which
  // forgets all but the root.
  std::array<NodeId, kColorBits + 1> m_path{};
  int m_pathDepth = 0;
  uint32_t m_pathCode = 0;
};

}  // namespace kt::gif
