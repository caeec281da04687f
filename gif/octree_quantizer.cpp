#include "gif/octree_quantizer.h"

#include <bit>

namespace kt::gif {

namespace {

// Spreads the 8 bits of a channel three places apart, so that the child
// index of every level can be read from one interleaved code.
constexpr std::array<uint32_t, 256> makeSpread() {
  std::array<uint32_t, 256> t{};
  for (uint32_t v = 0; v < 256; ++v) {
    uint32_t s = 0;
    for (int bit = 0; bit < 8; ++bit) s |= ((v >> bit) & 1u) << (3 * bit);
    t[v] = s;
  }
  return t;
}

constexpr std::array<uint32_t, 256> kSpread = makeSpread();

// Bits 3i+2, 3i+1 and 3i hold bit i of red, green and blue, so the child
// index at level L is (code >> 3 * (7 - L)) & 7.
inline uint32_t colorCode(uint8_t r, uint8_t g, uint8_t b) {
  return (kSpread[r] << 2) | (kSpread[g] << 1) | kSpread[b];
}

}  // namespace

TColorQuantizer::TColorQuantizer(int maxColors) : m_maxColors(maxColors) {
  m_reducible.fill(kNone);
  m_nodes.reserve(1024);
  m_sums.reserve(1024);
  m_root = createNode(0);
  m_path[0] = m_root;
}

TColorQuantizer::NodeId TColorQuantizer::createNode(int level) {
  NodeId id;
  if (!m_free.empty()) {
    id = m_free.back();
    m_free.pop_back();
  } else {
    id = static_cast<NodeId>(m_nodes.size());
    m_nodes.emplace_back();
    m_sums.emplace_back();
  }
  TOctreeNode& n = node(id);
  n.child.fill(kNone);
  n.next = kNone;
  n.leaf = level == kColorBits;
  sums(id) = LeafSums{};
  if (n.leaf) {
    ++m_leafCount;
  } else {
    n.next = m_reducible[static_cast<std::size_t>(level)];
    m_reducible[static_cast<std::size_t>(level)] = id;
  }
  return id;
}

void TColorQuantizer::addColor(uint8_t r, uint8_t g, uint8_t b) {
  const uint32_t code = colorCode(r, g, b);
  // Levels 0 .. shared - 1 choose the same children as the previous colour.
  const uint32_t diff = code ^ m_pathCode;
  const int shared = diff == 0 ? kColorBits : kColorBits - 1 - (31 - std::countl_zero(diff)) / 3;
  int level = shared < m_pathDepth ? shared : m_pathDepth;
  NodeId id = m_path[static_cast<std::size_t>(level)];
  bool created = false;
  while (!node(id).leaf) {
    const uint32_t index = (code >> (3 * (kColorBits - 1 - level))) & 7u;
    NodeId child = node(id).child[index];
    if (child == kNone) {
      child = createNode(level + 1);  // may move the pool: look the parent up again
      node(id).child[index] = child;
      created = true;
    }
    id = child;
    m_path[static_cast<std::size_t>(++level)] = id;
  }
  LeafSums& leaf = sums(id);
  ++leaf.pixelCount;
  leaf.redSum += r;
  leaf.greenSum += g;
  leaf.blueSum += b;
  m_pathCode = code;
  m_pathDepth = level;
  // Only a new leaf can take the count over the maximum.
  if (created) {
    while (m_leafCount > m_maxColors && reduceTree()) {
    }
  }
}

void TColorQuantizer::addRow(const uint8_t* bgr, int count) {
  for (int x = 0; x < count; ++x, bgr += 3) addColor(bgr[2], bgr[1], bgr[0]);
}

bool TColorQuantizer::reduceTree() {
  int level = kColorBits - 1;
  while (level > 0 && m_reducible[static_cast<std::size_t>(level)] == kNone) --level;
  const NodeId id = m_reducible[static_cast<std::size_t>(level)];
  if (id == kNone) return false;  // only leaves left; not met with a maximum of 8 or more
  TOctreeNode& n = node(id);
  m_reducible[static_cast<std::size_t>(level)] = n.next;
  n.next = kNone;
  LeafSums& total = sums(id);
  int children = 0;
  for (NodeId& c : n.child) {
    if (c == kNone) continue;
    const LeafSums& part = sums(c);
    total.pixelCount += part.pixelCount;
    total.redSum += part.redSum;
    total.greenSum += part.greenSum;
    total.blueSum += part.blueSum;
    m_free.push_back(c);
    c = kNone;
    ++children;
  }
  n.leaf = true;
  m_leafCount -= children - 1;
  m_pathDepth = 0;
  return true;
}

void TColorQuantizer::walk(NodeId id, std::vector<Rgb>& out) const {
  const TOctreeNode& n = node(id);
  if (n.leaf) {
    const LeafSums& s = m_sums[static_cast<std::size_t>(id)];
    if (s.pixelCount == 0) return;
    out.push_back(Rgb{static_cast<uint8_t>(s.redSum / s.pixelCount),
                      static_cast<uint8_t>(s.greenSum / s.pixelCount),
                      static_cast<uint8_t>(s.blueSum / s.pixelCount)});
    return;
  }
  for (NodeId c : n.child)
    if (c != kNone) walk(c, out);
}

std::vector<Rgb> TColorQuantizer::colors() const {
  std::vector<Rgb> out;
  out.reserve(static_cast<std::size_t>(m_leafCount));
  walk(m_root, out);
  return out;
}

}  // namespace kt::gif
