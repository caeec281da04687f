/*
 * Checks saving custom rectangles to a cutting file and loading them back. A file holds the count
 * as SplitNr under [General] and, under [Split], seven keys for each rectangle, numbered from 1.
 * Some tests make a round trip through saveRectangleFile and loadRectangleFile; others write the
 * bytes by hand to reach defaults, odd counts and undefined characters. Failures arrive as
 * kt::Error with a message that is compared in full, while a list that is too long loads in part
 * and sets a warning.
 */
#include "cutfiles/rect_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <tuple>

#include "cutfiles/line_file.h"
#include "platform/error.h"
#include "platform/profile_file.h"
#include "test_files.h"

using kt::cutfiles::loadRectangleFile;
using kt::cutfiles::saveRectangleFile;
using kt::workspace::TMRect;

namespace {

using kt::test::bytesOf;
using kt::test::writeBytes;

// Texts are UTF-8 and come in the order link, mouse-over picture, alternative text.
TMRect rect(int x1, int y1, int x2, int y2, const char* url, const char* over, const char* alt) {
  TMRect r;
  r.x1 = x1;
  r.y1 = y1;
  r.x2 = x2;
  r.y2 = y2;
  r.url = QString::fromUtf8(url);
  r.MOImg = QString::fromUtf8(over);
  r.ALT = QString::fromUtf8(alt);
  return r;
}

// What a load must give back: corners, texts, and no outline drawn.
void expectSame(const std::vector<TMRect>& loaded, const std::vector<TMRect>& expected) {
  // Stops this helper when the sizes differ, so that the loop cannot index past the shorter list.
  ASSERT_EQ(loaded.size(), expected.size());
  for (size_t i = 0; i < loaded.size(); ++i) {
    const TMRect& a = loaded[i];
    const TMRect& b = expected[i];
    EXPECT_EQ(std::tie(a.x1, a.y1, a.x2, a.y2), std::tie(b.x1, b.y1, b.x2, b.y2)) << i;
    EXPECT_EQ(a.url, b.url) << i;
    EXPECT_EQ(a.MOImg, b.MOImg) << i;
    EXPECT_EQ(a.ALT, b.ALT) << i;
    EXPECT_FALSE(a.drawn) << i;
  }
}

TEST(RectangleFile, SavesThreeRectanglesAndLoadsThemBack) {
  QTemporaryDir dir;
  const QString file = dir.filePath("layout.tvr");
  // Covers texts that are easily damaged: quotes inside, around and alone, blanks at both ends,
  // and characters outside Latin script. The second rectangle has its corners swapped and must
  // come back unsorted.
  std::vector<TMRect> rects = {
      rect(10, 20, 110, 220, "page.html?a=1&b=2", "over.gif", "say \"hi\"; or not"),
      rect(300, 5, 200, 1, "", "'quoted'", "  padded  "),
      rect(-4, 0, 7, 7, "http://x/caf\xC3\xA9", "\"\"", "\xE2\x82\xAC \xE6\x97\xA5\xE2\x98\x83"),
  };
  // The drawn flag must not survive the file; expectSame demands false after loading.
  rects[0].drawn = true;
  saveRectangleFile(file, rects);

  const QByteArray bytes = bytesOf(file);
  EXPECT_TRUE(
      bytes.startsWith("[General]\r\nSplitNr=3\r\n[Split]\r\n1x1=10\r\n1y1=20\r\n"
                       "1x2=110\r\n1y2=220\r\n1url=page.html?a=1&b=2\r\n"
                       "1MOImg=over.gif\r\n1ALT=say \"hi\"; or not\r\n2x1=300\r\n"));
  // The euro sign exists in Windows-1252 as byte 80 hex. The other two characters do not, so they
  // are stored as decimal references: U+65E5 is 26085 and U+2603 is 9731.
  EXPECT_TRUE(bytes.endsWith("3ALT=\x80 &#26085;&#9731;\r\n"));
  // Reading strips blanks at the ends of an unquoted value, so getting them back shows that the
  // save protected them.
  EXPECT_EQ(kt::platform::readProfileString(file, "Split", "2ALT", {}), "  padded  ");

  // Characters beyond Windows-1252 come back as the references stored for them.
  std::vector<TMRect> expected = rects;
  expected[2].ALT = QString::fromUtf8("\xE2\x82\xAC &#26085;&#9731;");
  const auto loaded = loadRectangleFile(file);
  expectSame(loaded.rects, expected);
  EXPECT_TRUE(loaded.warning.isEmpty());
}

TEST(RectangleFile, SavingFewerLeavesTheOtherKeysAndLoadsTheNewCount) {
  QTemporaryDir dir;
  const QString file = dir.filePath("layout.tvr");
  std::vector<TMRect> five;
  for (int i = 1; i <= 5; ++i) five.push_back(rect(i, i, 10 * i, 10 * i, "old", "", ""));
  saveRectangleFile(file, five);
  const std::vector<TMRect> two = {rect(1, 2, 3, 4, "a.html", "a.gif", "A"),
                                   rect(5, 6, 7, 8, "b.html", "", "")};
  saveRectangleFile(file, two);

  // Keys of rectangles 3 to 5 stay in the file. The load ignores them because it goes by SplitNr,
  // which is now 2.
  for (const char* key : {"3x1", "4url", "5ALT"}) {
    EXPECT_NE(kt::platform::readProfileString(file, "Split", key, "<none>"), "<none>") << key;
  }
  EXPECT_EQ(kt::platform::readProfileInt(file, "General", "SplitNr", -1), 2);
  expectSame(loadRectangleFile(file).rects, two);
}

TEST(RectangleFile, ReadsDefaultsAndHexadecimalValues) {
  QTemporaryDir dir;
  const QString file = dir.filePath("hand.tvr");
  writeBytes(file,
             "[general]\n"
             "splitnr=0x3\n"
             "[Split]\n"
             "1x1=0x1F\n1y1=$10\n1x2=abc\n1url=\n1ALT=\"  kept  \"\n"
             "2x1=-7\n2y2=  12  \n2MOImg=m.gif\n");
  expectSame(loadRectangleFile(file).rects,
             {rect(31, 16, 0, 0, "", "", "  kept  "), rect(-7, 0, 0, 12, "http://", "m.gif", ""),
              rect(0, 0, 0, 0, "http://", "", "")});
}

TEST(RectangleFile, TakesAtMostTheListsRoom) {
  QTemporaryDir dir;
  const QString file = dir.filePath("count.tvr");
  // A count that is empty, not a number or negative loads nothing. 1000 is the most that fits, and
  // exactly 1000 gives no warning.
  const std::vector<std::pair<QByteArray, size_t>> cases = {
      {"", 0}, {"many", 0}, {"-3", 0}, {"1000", 1000}, {"1500", 1000}};
  for (const auto& [count, expected] : cases) {
    writeBytes(file, "[General]\r\nSplitNr=" + count + "\r\n");
    const auto loaded = loadRectangleFile(file);
    EXPECT_EQ(loaded.rects.size(), expected) << count.constData();
    EXPECT_EQ(loaded.warning.isEmpty(), count != "1500");
  }
  // The file still holds the loop's last case, so 1500 must remain the last entry of the table.
  EXPECT_EQ(loadRectangleFile(file).warning,
            "The file \"" + file + "\" holds 1500 rectangles; only the first 1000 were loaded.");
}

TEST(RectangleFile, RefusesAFileItCannotRead) {
  QTemporaryDir dir;
  const QString missing = dir.filePath("missing.tvr");
  const std::vector<std::pair<QString, std::string>> cases = {
      {missing, "No such file or directory"}, {dir.path(), "file to open is a directory"}};
  for (const auto& [file, reason] : cases) {
    try {
      loadRectangleFile(file);
      ADD_FAILURE() << "no error for " << file.toStdString();
    } catch (const kt::Error& e) {
      EXPECT_EQ(e.what(), "Cannot open file \"" + file.toStdString() + "\". " + reason);
    }
  }
  try {
    saveRectangleFile(dir.path(), {});
    ADD_FAILURE() << "saved over a folder";
  } catch (const kt::Error& e) {
    EXPECT_EQ(e.what(), "Unable to write to " + dir.path().toStdString());
  }
  // A refused load must not create the file it looked for.
  EXPECT_FALSE(QFile::exists(missing));
}

// Each of the five bytes that Windows-1252 leaves undefined, in every
// text, survives a load and a save: the file written back holds the bytes
// it was read from.
TEST(RectangleFile, UndefinedWindows1252BytesSurviveLoadAndSave) {
  QTemporaryDir dir;
  for (const char byte : {'\x81', '\x8D', '\x8F', '\x90', '\x9D'}) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(byte)));
    const QByteArray text = QByteArray("a") + byte + "b";
    // The keys stand in the order in which a save writes them, so whole files can be compared.
    const QByteArray original =
        "[General]\r\nSplitNr=1\r\n[Split]\r\n1x1=1\r\n1y1=2\r\n1x2=3\r\n"
        "1y2=4\r\n1url=" +
        text + "\r\n1MOImg=" + text + "\r\n1ALT=" + text + "\r\n";
    const QString file = dir.filePath("bytes.tvr");
    writeBytes(file, original);
    const auto loaded = loadRectangleFile(file);
    ASSERT_EQ(loaded.rects.size(), 1u);
    // The undefined byte must become exactly one character between "a" and "b", not vanish or turn
    // into a longer reference.
    EXPECT_EQ(loaded.rects[0].ALT.size(), 3);
    const QString copy = dir.filePath("copy.tvr");
    saveRectangleFile(copy, loaded.rects);
    EXPECT_EQ(bytesOf(copy), original);
    // Saving over the file that was loaded takes the path of replacing existing values, while the
    // copy above was written from nothing.
    saveRectangleFile(file, loaded.rects);
    EXPECT_EQ(bytesOf(file), original);
  }
}

// Both cutting files stop at 16 MiB, before the file is read, with the
// same message naming the kind of file.
TEST(RectangleFile, SizeLimitOfTheLineFile) {
  QTemporaryDir dir;
  // 16777216 bytes. The limit itself is still accepted; one byte more is refused.
  const qint64 limit = qint64{16} * 1024 * 1024;
  const struct {
    const char* name;
    // The two loaders return different types; wrapping them in functions that drop the result lets
    // one table hold both.
    std::function<void(const QString&)> load;
    const char* kind;
  } files[] = {
      {"big.tvr", [](const QString& f) { loadRectangleFile(f); }, "a rectangle cutting file"},
      {"big.tvl", [](const QString& f) { kt::cutfiles::loadLineFile(f); }, "a line cutting file"},
  };
  for (const auto& f : files) {
    const QString file = dir.filePath(f.name);
    // Sets the file to the given size, loads it and returns the error text, or an empty string
    // when nothing was thrown.
    const auto errorOf = [&](qint64 size) -> std::string {
      QFile out(file);
      EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
      EXPECT_TRUE(out.resize(size));  // sparse: no time spent writing
      out.close();
      try {
        f.load(file);
      } catch (const kt::Error& e) {
        return e.what();
      }
      return {};
    };
    EXPECT_EQ(errorOf(limit + 1),
              "The file \"" + file.toStdString() + "\" is too large to be " + f.kind + ".");
    // A file of zero bytes at the limit may still fail for another reason, so only the size
    // message is ruled out.
    EXPECT_EQ(errorOf(limit).find("too large"), std::string::npos) << f.name;
  }
}

}  // namespace
