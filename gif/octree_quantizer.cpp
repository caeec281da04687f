#include "gif/octree_quantizer.h"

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
  m_nodes.reserve(512);
  m_root = createNode(0);
}

int32_t TColorQuantizer::createNode(int level) {
  int32_t id;
  if (!m_free.empty()) {
    id = m_free.back();
    m_free.pop_back();
    m_nodes[static_cast<std::size_t>(id)] = TOctreeNode{};
  } else {
    id = static_cast<int32_t>(m_nodes.size());
    m_nodes.emplace_back();
  }
  TOctreeNode& node = m_nodes[static_cast<std::size_t>(id)];
  node.child.fill(kNone);
  if (level == kColorBits) {
    node.leaf = true;
    ++m_leafCount;
  } else {
    node.next = m_reducible[static_cast<std::size_t>(level)];
    m_reducible[static_cast<std::size_t>(level)] = id;
  }
  return id;
}

void TColorQuantizer::freeNode(int32_t node) { m_free.push_back(node); }

void TColorQuantizer::addToLeaf(int32_t leaf, uint8_t r, uint8_t g, uint8_t b) {
  TOctreeNode& node = m_nodes[static_cast<std::size_t>(leaf)];
  ++node.pixelCount;
  node.redSum += r;
  node.greenSum += g;
  node.blueSum += b;
}

void TColorQuantizer::addColor(uint8_t r, uint8_t g, uint8_t b) {
  const uint32_t code = colorCode(r, g, b);
  if (m_lastLeaf != kNone && code == m_lastCode) {
    addToLeaf(m_lastLeaf, r, g, b);
    return;
  }
  int32_t id = m_root;
  for (int level = 0; !m_nodes[static_cast<std::size_t>(id)].leaf; ++level) {
    const uint32_t index = (code >> (3 * (kColorBits - 1 - level))) & 7u;
    int32_t child = m_nodes[static_cast<std::size_t>(id)].child[index];
    if (child == kNone) {
      child = createNode(level + 1);  // may move the pool: index again below
      m_nodes[static_cast<std::size_t>(id)].child[index] = child;
    }
    id = child;
  }
  addToLeaf(id, r, g, b);
  m_lastCode = code;
  m_lastLeaf = id;
  while (m_leafCount > m_maxColors && reduceTree()) {
  }
}

void TColorQuantizer::addRow(const uint8_t* bgr, int count) {
  for (int x = 0; x < count; ++x, bgr += 3) addColor(bgr[2], bgr[1], bgr[0]);
}

bool TColorQuantizer::reduceTree() {
  int level = kColorBits - 1;
  while (level > 0 && m_reducible[static_cast<std::size_t>(level)] == kNone) --level;
  const int32_t id = m_reducible[static_cast<std::size_t>(level)];
  if (id == kNone) return false;  // only leaves left; not met with a maximum of 8 or more
  TOctreeNode& node = m_nodes[static_cast<std::size_t>(id)];
  m_reducible[static_cast<std::size_t>(level)] = node.next;
  node.next = kNone;
  int children = 0;
  for (int32_t& c : node.child) {
    if (c == kNone) continue;
    const TOctreeNode& child = m_nodes[static_cast<std::size_t>(c)];
    node.pixelCount += child.pixelCount;
    node.redSum += child.redSum;
    node.greenSum += child.greenSum;
    node.blueSum += child.blueSum;
    freeNode(c);
    c = kNone;
    ++children;
  }
  node.leaf = true;
  m_leafCount -= children - 1;
  m_lastLeaf = kNone;
  return true;
}

void TColorQuantizer::walk(int32_t id, std::vector<Rgb>& out) const {
  const TOctreeNode& node = m_nodes[static_cast<std::size_t>(id)];
  if (node.leaf) {
    if (node.pixelCount == 0) return;
    out.push_back(Rgb{static_cast<uint8_t>(node.redSum / node.pixelCount),
                      static_cast<uint8_t>(node.greenSum / node.pixelCount),
                      static_cast<uint8_t>(node.blueSum / node.pixelCount)});
    return;
  }
  for (int32_t c : node.child)
    if (c != kNone) walk(c, out);
}

std::vector<Rgb> TColorQuantizer::colors() const {
  std::vector<Rgb> out;
  out.reserve(static_cast<std::size_t>(m_leafCount));
  walk(m_root, out);
  return out;
}

}  // namespace kt::gif
