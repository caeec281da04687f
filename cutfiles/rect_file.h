#pragma once

#include <QString>
#include <span>
#include <vector>

#include "workspace/tmrect.h"

namespace kt::cutfiles {

// The rectangle cutting file: a profile (INI) file holding "SplitNr" in
// section "General" and, in section "Split", the keys k + "x1", "y1", "x2",
// "y2", "url", "MOImg" and "ALT" of each rectangle k from 1. Texts are
// stored as Windows-1252, other characters as &#NNNN; references.

// Writes the rectangles into the file (made a full path first). Keys of an
// existing file that are not written stay in it, those of rectangles beyond
// the new count included. Throws kt::Error ("Unable to write to <path>")
// when the file cannot be written; the file on disk is then unchanged.
void saveRectangleFile(const QString& file, std::span<const workspace::TMRect> rects);

struct LoadedRectangles {
  std::vector<workspace::TMRect> rects;
  // Empty, or a note for the user: the file held more rectangles than the
  // list has room for, and only the first ones were loaded.
  QString warning;
};

// Reads the file. A missing "SplitNr" (or one that is no number) gives no
// rectangles, a negative one too; above the list's room the first
// kMaxRects are taken, with a warning. Missing numbers read as 0, a missing
// url as "http://", a missing MOImg or ALT as empty; coordinates are taken
// as stored. Throws kt::Error naming the file when it does not exist or
// cannot be read, or is larger than any cutting file (kMaxCuttingFileSize).
LoadedRectangles loadRectangleFile(const QString& file);

}  // namespace kt::cutfiles
