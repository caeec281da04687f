#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace kt::workspace {

// The sizes d from 2 to n that divide n exactly, ascending; n itself is the
// last, and the list is empty for n below 2.
std::vector<int> exactDivisors(int n);

// The equal-pieces layout: the piece width and height lists, each offering
// only sizes that divide the picture exactly, their selections and the
// resulting piece count. The form's two lists and three labels show it.
class EqualPieces {
 public:
  // FillSizeLists: the lists for a picture of this size, each with its last
  // entry (the whole width or height: one piece) selected.
  void fill(int pictureWidth, int pictureHeight);

  const std::vector<int>& widths() const { return m_widths; }
  const std::vector<int>& heights() const { return m_heights; }
  QStringList widthEntries() const;
  QStringList heightEntries() const;

  // The selected entries; -1 when a list has none (it is empty).
  int widthIndex() const { return m_widthIndex; }
  int heightIndex() const { return m_heightIndex; }

  // A change of the width or height list to `index`. An index that names no
  // entry (typing in the list's field) selects the last entry again.
  // Returns false before the first fill, when nothing changes.
  bool selectWidth(int index);
  bool selectHeight(int index);

  // The selected sizes, 0 when a list has no selected entry.
  int pieceWidth() const;
  int pieceHeight() const;

  // (W div w) x (H div h); 0 when either list has no selected entry, as for
  // a picture 1 pixel wide or high.
  int64_t count() const;

  QString counterText() const;  // "<count> piece(s)"
  QString widthLabel() const;   // "Width: <W>"
  QString heightLabel() const;  // "Height: <H>"

 private:
  int m_pictureWidth = 0;
  int m_pictureHeight = 0;
  bool m_filled = false;
  std::vector<int> m_widths;
  std::vector<int> m_heights;
  int m_widthIndex = -1;
  int m_heightIndex = -1;
};

}  // namespace kt::workspace
