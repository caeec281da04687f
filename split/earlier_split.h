#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "split/split_command.h"

namespace kt::split {

// What an earlier split left in the output folder that a new split of the
// same picture name touches. Paths are absolute.
struct EarlierSplit {
  QString folder;  // the output folder, whether it exists or not
  // Files the new split writes that are there already, in the order the
  // split writes them (the page last): the split replaces them.
  QStringList replaced;
  // Files of the name pattern the new split writes its pieces under, and of
  // its piece extension, that the new split does not write: pieces of an
  // earlier split with more columns or rows (or more rectangle cells) that
  // the new page no longer shows. Sorted by name.
  QStringList stale;

  bool found() const { return !replaced.isEmpty() || !stale.isEmpty(); }
};

// Looks at the output folder for the split of this request without
// changing anything. A folder that does not exist holds nothing; a layout
// that the split would refuse is refused here with the same message.
//
// Pieces of a grid (equal pieces, custom lines) follow Name_a_b, rectangle
// cells n (with the spacer 0); an e-mail page's parts add -k. Only regular
// files of the new split's own pattern and extension count as stale, so a
// user's notes.txt, photo.jpg, the picture file of an image-map page and
// pieces of another format stay. An image-map page writes no pieces and
// leaves nothing stale.
EarlierSplit findEarlierSplit(const SplitRequest& request);

// Refuses a split that would replace a file: fails naming the first file
// of the split's that exists already, before anything is written.
void refuseToReplace(const SplitRequest& request);

// Removes the stale files. Fails, naming the first file that could not be
// removed, with the cause as the hint; the files before it are gone.
void removeStaleFiles(const EarlierSplit& earlier);

// The window's question before a split that replaces an earlier one's
// files: names the folder and says what happens to which files.
QString replaceQuestion(const EarlierSplit& earlier);

// The window's one question before several pictures are split into
// folders that hold earlier splits' files: how many pictures' folders do,
// the first few of them, and what happens to which files. Entries that
// found nothing are passed over.
QString replaceSeveralQuestion(const std::vector<EarlierSplit>& earlier);

}  // namespace kt::split
