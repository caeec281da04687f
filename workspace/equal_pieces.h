#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "workspace/equal_cuts.h"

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

  // By count: columns x rows instead of the lists' sizes, which keep their
  // selections. The counts may be set before any picture is loaded; counts
  // that do not fit the picture give 0 pieces and a countProblem.
  void setByCount(bool byCount) { m_byCount = byCount; }
  bool byCount() const { return m_byCount; }
  void setCounts(int columns, int rows);
  int columns() const { return m_columns; }
  int rows() const { return m_rows; }

  // The choice the page shows, for the split and the preview.
  EqualChoice choice() const;
  QSize pictureSize() const { return {m_pictureWidth, m_pictureHeight}; }

  // The pieces of the choice: (W div w) x (H div h), or columns x rows by
  // count; 0 when either list has no selected entry, as for a picture 1
  // pixel wide or high, or when the counts do not fit the picture.
  int64_t count() const;
  // Why the counts cannot cut the picture; empty when they can.
  QString countProblem() const;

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
  bool m_byCount = false;
  int m_columns = 2;
  int m_rows = 2;
};

}  // namespace kt::workspace
