/*
 * Stores a list of rectangles in an INI profile and reads it back. Both directions use the same
 * sections and key names, numbered from 1, so a key changed in one must be changed in the other.
 * Loading checks the file size, then whether the profile was read, and limits the count before it
 * sizes the list. Texts are converted between QString and ANSI bytes, and storedText protects
 * their outer blanks and quotes when saving.
 */
#include "cutfiles/rect_file.h"

#include <QFileInfo>
#include <algorithm>

#include "cutfiles/cutting_file.h"
#include "platform/ansi_text.h"
#include "platform/error.h"
#include "platform/profile_file.h"

namespace kt::cutfiles {

namespace {

using platform::ProfileFile;
using workspace::TMRect;

const QByteArray kGeneral = "General";
const QByteArray kSplit = "Split";

// A profile reader trims blanks and drops one pair of outer quotes. A text
// that would lose either is written inside one more pair of quotes, which
// every reader drops again, so it reads back as it was typed.
QByteArray storedText(const QString& text) {
  QByteArray bytes = platform::toAnsi(text);
  // The tests below call front() and back(), which need at least one byte.
  if (bytes.isEmpty()) return bytes;
  const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  // A lone quote character is no pair, hence the minimum of two bytes. The text "Home", typed with
  // its quotes, is stored as ""Home"" and loses only the added pair when read.
  const bool outerQuotes = bytes.size() >= 2 && (bytes.front() == '"' || bytes.front() == '\'') &&
                           bytes.back() == bytes.front();
  if (isBlank(bytes.front()) || isBlank(bytes.back()) || outerQuotes) return '"' + bytes + '"';
  return bytes;
}

}  // namespace

void saveRectangleFile(const QString& file, std::span<const TMRect> rects) {
  ProfileFile profile(QFileInfo(file).absoluteFilePath());
  // The count decides how many rectangles a load reads: after saving 3 over a file of 5, the old
  // keys of 4 and 5 remain but are ignored.
  profile.writeString(kGeneral, "SplitNr", QByteArray::number(rects.size()));
  for (size_t i = 0; i < rects.size(); ++i) {
    const TMRect& r = rects[i];
    const QByteArray k = QByteArray::number(i + 1);
    profile.writeString(kSplit, k + "x1", QByteArray::number(r.x1));
    profile.writeString(kSplit, k + "y1", QByteArray::number(r.y1));
    profile.writeString(kSplit, k + "x2", QByteArray::number(r.x2));
    profile.writeString(kSplit, k + "y2", QByteArray::number(r.y2));
    profile.writeString(kSplit, k + "url", storedText(r.url));
    profile.writeString(kSplit, k + "MOImg", storedText(r.MOImg));
    profile.writeString(kSplit, k + "ALT", storedText(r.ALT));
  }
  profile.save();
}

LoadedRectangles loadRectangleFile(const QString& file) {
  const QString path = QFileInfo(file).absoluteFilePath();
  // The limit and the message of the line cutting file.
  if (QFileInfo(path).size() > kMaxCuttingFileSize) {
    throw Error("The file \"" + path.toStdString() +
                "\" is too large to be a rectangle cutting file.");
  }
  // QFileInfo gives a missing file the size 0, which passes the limit above, so the state check
  // below has to report it.
  const ProfileFile profile(path);
  if (profile.state() != ProfileFile::State::Read) {
    throw Error("Cannot open file \"" + path.toStdString() + "\". " +
                profile.readError().toStdString());
  }

  LoadedRectangles loaded;
  // A negative count must become 0 here, since the cast to size_t for resize would turn it into a
  // huge number.
  int count = std::max(0, profile.readInt(kGeneral, "SplitNr", 0));
  if (count > workspace::kMaxRects) {
    // The message is built before count is lowered, so it names the number stored in the file.
    loaded.warning = QStringLiteral(
                         "The file \"%1\" holds %2 rectangles; only the first %3 "
                         "were loaded.")
                         .arg(path)
                         .arg(count)
                         .arg(workspace::kMaxRects);
    count = workspace::kMaxRects;
  }
  loaded.rects.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    TMRect& r = loaded.rects[static_cast<size_t>(i)];
    const QByteArray k = QByteArray::number(i + 1);
    r.x1 = profile.readInt(kSplit, k + "x1", 0);
    r.y1 = profile.readInt(kSplit, k + "y1", 0);
    r.x2 = profile.readInt(kSplit, k + "x2", 0);
    r.y2 = profile.readInt(kSplit, k + "y2", 0);
    r.url = platform::fromAnsi(profile.readString(kSplit, k + "url", "http://"));
    r.MOImg = platform::fromAnsi(profile.readString(kSplit, k + "MOImg", {}));
    r.ALT = platform::fromAnsi(profile.readString(kSplit, k + "ALT", {}));
    // The file has no key for drawn, so it is false after a load whatever it was when saved.
    r.drawn = false;
  }
  return loaded;
}

}  // namespace kt::cutfiles
