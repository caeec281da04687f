/*
 * Checks reading, writing and deleting keys in INI-style files, both through a ProfileFile object
 * that holds the file in memory and through one-call functions that take a path. Inputs and
 * expected values are raw bytes, so line endings, quotes and characters outside ASCII are compared
 * exactly as stored. Tests that write use a temporary folder of their own, while the read cases
 * come from fixture files in the test data folder. The last two tests cover paths that cannot be
 * written and a bare file name, which goes to the settings folder.
 */
#include "platform/profile_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <climits>

#include "platform/error.h"
#include "scoped_env.h"
#include "test_files.h"

using kt::platform::ProfileFile;
using kt::platform::readProfileInt;
using kt::platform::readProfileString;
using kt::platform::writeProfileString;

namespace {

using kt::test::bytesOf;
using kt::test::writeBytes;

// The macro must be a string literal, since it is joined to the folder name at compile time. The
// closing slash lets tests append a file name directly.
const QString kData = QStringLiteral(KT_TEST_DATA_DIR "/profile-files/");

// One pending write. The members are filled by position in brace lists, so their order must stay
// section, key, value.
struct Write {
  QByteArray section;
  QByteArray key;
  QByteArray value;
};

// Turns a rectangle count and rows of seven values into writes in file order: the count first,
// then the keys of rectangle 1, 2 and so on. The count is passed in as text and is not compared
// with the number of rows.
std::vector<Write> rectangleWrites(const QByteArray& count,
                                   const std::vector<std::array<QByteArray, 7>>& rectangles) {
  // Position k here names value k of a row, so a row must list its values in this order.
  static const std::array<QByteArray, 7> kKeys = {"x1", "y1", "x2", "y2", "url", "MOImg", "ALT"};
  std::vector<Write> writes = {{"General", "SplitNr", count}};
  for (size_t r = 0; r < rectangles.size(); ++r) {
    for (size_t k = 0; k < kKeys.size(); ++k) {
      // Rectangles are numbered from 1 in the file: r = 0 with k = 4 gives the key "1url".
      writes.push_back({"Split", QByteArray::number(r + 1) + kKeys[k], rectangles[r][k]});
    }
  }
  return writes;
}

// The writes that made the two golden files: a new file with three
// rectangles, then two rectangles written over it.
const std::array<QByteArray, 7> kThird = {"-1",
                                          " 7 ",
                                          "300",
                                          "400",
                                          "a=b=c",
                                          "'single quoted'",
                                          "semi;colon ; Caf\xE9 \xE4\xF6\xFC\xDF \xA9"};
// kThird has to be defined above this list, because objects at namespace scope in one source file
// are initialised in the order of their definitions.
const std::vector<Write> kNewWrites = rectangleWrites(
    "3",
    {{"10", "20", "110", "220", "http://example.com/a.html?x=1&y=2", "over1.gif", "Plain alt text"},
     {"0", "0", "5", "5", "", "  lead and trail spaces  ", "\"double quoted\""},
     kThird});
// These writes lower SplitNr to 2 and name only keys that begin with 1 or 2, so nothing here
// addresses the keys of the third rectangle.
const std::vector<Write> kRewrites =
    rectangleWrites("2", {{"11", "21", "111", "221", "new1.html", "newover1.gif", "new alt 1"},
                          {"12", "22", "112", "222", "new2.html", "", ""}});

// Each write through the one-call function, or all of them held in memory
// and saved once: both must give the same bytes.
void applyOneByOne(const QString& file, const std::vector<Write>& writes) {
  for (const Write& w : writes) writeProfileString(file, w.section, w.key, w.value);
}
void applyAtOnce(const QString& file, const std::vector<Write>& writes) {
  ProfileFile profile(file);
  for (const Write& w : writes) profile.writeString(w.section, w.key, w.value);
  profile.save();
}

TEST(ProfileFile, WritesTheGoldenFilesByteForByte) {
  for (auto apply : {applyOneByOne, applyAtOnce}) {
    // A new folder for each way of writing, so that the second also starts without a file.
    QTemporaryDir dir;
    const QString file = dir.filePath("layout.tvr");
    apply(file, kNewWrites);
    EXPECT_EQ(bytesOf(file), bytesOf(kData + "write-new-3-rectangles.tvr"));
    // Runs over the file the first batch left, so this comparison covers replacing values in
    // place.
    apply(file, kRewrites);
    EXPECT_EQ(bytesOf(file), bytesOf(kData + "rewrite-2-over-3-rectangles.tvr"));
  }
}

TEST(ProfileFile, WritingKeepsEveryOtherLineOfTheFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath("mixed.ini");
  writeBytes(file,
             "; notes\n"
             "[One]\n"
             "  Width = 5\n"
             "other=keep \"me\"\r\n"
             "\n"
             "\r\n"
             "[Two]\r"
             "a=1");
  // Sections and keys match without regard to case, and the file's own spelling stays: writing
  // WIDTH turns "  Width = 5" into "Width=7" and keeps that line's bare LF. A new key goes behind
  // the last line of its section that is not blank, ending in CR LF. The unfinished last line
  // "a=1" gets a line end before "b=2" follows it. A value is cut at its first line break, so
  // "a\r\nline=injected" is stored as "a".
  applyOneByOne(file, {{"one", "WIDTH", "7"},
                       {"ONE", "new", "x"},
                       {"Two", "b", "2"},
                       {"Three", "c", ""},
                       {"two", "a", "a\r\nline=injected"}});
  EXPECT_EQ(bytesOf(file), QByteArray("; notes\n"
                                      "[One]\n"
                                      "Width=7\n"
                                      "other=keep \"me\"\r\n"
                                      "new=x\r\n"
                                      "\n"
                                      "\r\n"
                                      "[Two]\r"
                                      "a=a\r\n"
                                      "b=2\r\n"
                                      "[Three]\r\n"
                                      "c=\r\n"));
  // The text behind the line break must not have become a key of its own.
  EXPECT_EQ(readProfileString(file, "Two", "line", "<DEF>"), "<DEF>");
}

TEST(ProfileFile, DeletingAKeyKeepsEveryOtherLine) {
  QTemporaryDir dir;
  const QString file = dir.filePath("delete.ini");
  writeBytes(file,
             "; notes\n"
             "[One]\n"
             "  a = 1\n"
             "b=2\n"
             "A=3\n"
             "\n"
             "[Two]\r\n"
             "b=x\r\n");
  ProfileFile profile(file);
  // One call removes one line: "  a = 1" goes, although the key is asked for as "A", and "A=3"
  // further down stays.
  EXPECT_TRUE(profile.deleteKey("one", "A"));
  // The duplicate behind it is now the key's first line.
  EXPECT_EQ(profile.readString("One", "a", "<DEF>"), "3");
  EXPECT_TRUE(profile.deleteKey("One", "b"));
  EXPECT_EQ(profile.readString("One", "b", "<DEF>"), "<DEF>");
  EXPECT_EQ(profile.readString("Two", "b", "<DEF>"), "x");
  // The result tells whether a line was removed; a missing key or section gives false and is no
  // error.
  EXPECT_FALSE(profile.deleteKey("One", "missing"));
  EXPECT_FALSE(profile.deleteKey("Three", "a"));
  profile.writeString("One", "c", "4");
  // The new key sits before the blank line that closes the section. It ends in CR LF although its
  // neighbours end in LF, since line ends of existing lines are not copied.
  EXPECT_EQ(profile.toBytes(), QByteArray("; notes\n"
                                          "[One]\n"
                                          "A=3\n"
                                          "c=4\r\n"
                                          "\n"
                                          "[Two]\r\n"
                                          "b=x\r\n"));
  EXPECT_TRUE(profile.deleteKey("Two", "b"));
  EXPECT_TRUE(profile.deleteKey("One", "a"));
  EXPECT_TRUE(profile.deleteKey("One", "c"));
  EXPECT_TRUE(profile.hasContent());  // the comment

  // Section headers and blank lines do not count as content. A comment, a key before the first
  // section and a line without an equals sign do.
  const struct {
    const char* bytes;
    bool content;
  } cases[] = {
      {"", false},          {"[A]\r\n\r\n  \n[B]\n", false},    {"; note\n", true},
      {"[A]\nk=v\n", true}, {"k=v before any section\n", true}, {"[A]\nnot a key\n", true},
  };
  for (const auto& c : cases) {
    writeBytes(file, c.bytes);
    EXPECT_EQ(ProfileFile(file).hasContent(), c.content) << c.bytes;
  }
}

TEST(ProfileFile, ReadsEveryCase) {
  const QString ini = kData + "read-cases.ini";
  // No fixture value is expected to equal this text, so a missing key can be told from an empty
  // one: "missing" gives the default, "empty" gives an empty string.
  const QByteArray def = "<DEF>";
  // 40 alphabets are 1040 bytes, cut here to 1023. The keys long1023, long1024 and long1600 all
  // expect these same bytes, so a read returns at most 1023.
  const QByteArray alphabet = QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZ").repeated(40).left(1023);
  const std::vector<std::pair<QByteArray, QByteArray>> cases = {
      {"lead", "leading"},
      {"trail", "trailing"},
      {"both", "both"},
      {"tabs", "t1\tt2"},
      {"dq", "double quoted"},
      {"sq", "single quoted"},
      {"dqsp", "dq with outer blanks"},
      {"dqin", "  blanks inside quotes  "},
      {"dqonly", "\""},
      {"dqopen", "\"unbalanced"},
      {"dqclose", "unbalanced\""},
      {"dqmix", "\"mixed'"},
      {"dqmid", "a \"b\" c"},
      {"dqtwo", "a\" \"b"},
      {"dqempty", ""},
      {"mixedcase", "mc"},
      {"MIXEDCASE", "mc"},
      {"dup", "first"},
      {"late", def},
      {"nokeyline", def},
      {"#hash", "hval"},
      {"; comment line before any section", def},
      {"spaced key", "spaced value"},
      {"indentkey", "iv"},
      {"tabkey", "tabval"},
      {"eq", "a=b=c"},
      {"semi", "value ; trailing text"},
      {"empty", ""},
      {"blankonly", ""},
      {"latin", "Caf\xE9 \xE4\xF6\xFC\xDF \x80\x81\x9F"},
      {"utf8bytes", "Caf\xC3\xA9"},
      {"long1023", alphabet},
      {"long1024", alphabet},
      {"long1600", alphabet},
      {"missing", def},
  };
  for (const auto& [key, expected] : cases) {
    EXPECT_EQ(readProfileString(ini, "Read", key, def), expected) << key.constData();
  }
  EXPECT_EQ(readProfileString(ini, "read", "int_plain", def), "42");
  EXPECT_EQ(readProfileString(ini, "Spaced Section", "ss", def), "1");
  EXPECT_EQ(readProfileString(ini, "No Such Section", "ss", def), def);
  // A file that does not exist reads like one without the key: the default comes back and nothing
  // is thrown.
  EXPECT_EQ(readProfileString(kData + "no-such-file.ini", "Read", "lead", def), def);

  const QString lf = kData + "read-lf-only.tvr";
  EXPECT_EQ(readProfileInt(lf, "General", "SplitNr", -1), 2);
  EXPECT_EQ(readProfileInt(lf, "Split", "1x1", -1), 5);
  EXPECT_EQ(readProfileString(lf, "Split", "1url", def), "lf url");
  EXPECT_EQ(readProfileString(lf, "Split", "1ALT", def), "lf quoted");
}

TEST(ProfileFile, ReadsWholeNumbers) {
  const QString ini = kData + "read-cases.ini";
  // Chosen outside the expected numbers, so that a refused value cannot pass for a parsed one.
  const int def = -99;
  const std::vector<std::pair<QByteArray, int>> fixtureCases = {
      {"int_plain", 42}, {"int_blank", 42}, {"int_junk", def},  {"int_neg", -7},
      {"int_plus", 5},   {"int_hex", 31},   {"int_empty", def}, {"int_alpha", def},
      {"int_quoted", 9}, {"int_big", def},  {"int_float", def}, {"missing", def},
  };
  for (const auto& [key, expected] : fixtureCases) {
    EXPECT_EQ(readProfileInt(ini, "Read", key, def), expected) << key.constData();
  }

  QTemporaryDir dir;
  const QString file = dir.filePath("ints.ini");
  // Hexadecimal is written with $ or 0x and may fill all 32 bits: 0xFFFFFFFF wraps to -1, while
  // 0x100000000 needs a 33rd bit and gives the default. Decimal must fit an int, so 2147483648 is
  // refused though -2147483648 is taken. One bad character, as in "0x1G", refuses the whole text
  // instead of keeping its valid start.
  const std::vector<std::pair<QByteArray, int>> writtenCases = {
      {"$1F", 31},
      {"0X1f", 31},
      {"-0x10", -16},
      {"0xFFFFFFFF", -1},
      {"0x100000000", def},
      {"0x", def},
      {"$", def},
      {"0x1G", def},
      {"2147483647", INT_MAX},
      {"2147483648", def},
      {"-2147483648", INT_MIN},
      {"007", 7},
      {"- 5", def},
      {"+", def},
  };
  // Written and read on the same object without a save, so only parsing is tested. Each key is the
  // index of its case.
  ProfileFile profile(file);
  for (size_t i = 0; i < writtenCases.size(); ++i) {
    profile.writeString("N", QByteArray::number(i), writtenCases[i].first);
  }
  for (size_t i = 0; i < writtenCases.size(); ++i) {
    EXPECT_EQ(profile.readInt("N", QByteArray::number(i), def), writtenCases[i].second)
        << writtenCases[i].first.constData();
  }
}

TEST(ProfileFile, RefusesToWriteWhereItCannotAndLeavesTheTargetAlone) {
  QTemporaryDir dir;
  // A folder that already has the file's name cannot be replaced by a file.
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ini"));
  const QString inMissingFolder = dir.filePath("missing/x.ini");
  const QString folder = dir.filePath("folder.ini");
  for (const QString& file : {inMissingFolder, folder}) {
    try {
      writeProfileString(file, "General", "SplitNr", "1");
      // Reached only when the write throws nothing.
      ADD_FAILURE() << "no error for " << file.toStdString();
    } catch (const kt::Error& e) {
      EXPECT_EQ(e.what(), "Unable to write to " + file.toStdString());
    }
  }
  // The missing parent folder must not be created on the way to the failure.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
  EXPECT_TRUE(QFileInfo(folder).isDir());
  // Also fails if the refused write leaves a temporary file behind.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{"folder.ini"});
}

TEST(ProfileFile, BareNameLivesInTheSettingsFolder) {
  QTemporaryDir dir;
  kt::test::ScopedEnv env;
  // Must come before the first write, because a name without a folder is resolved below this
  // directory.
  env.set("XDG_CONFIG_HOME", dir.path().toUtf8());
  const QByteArray first = dir.filePath("copy one/tilvara.exe").toUtf8();
  const QByteArray second = dir.filePath("copy two/tilvara.exe").toUtf8();
  writeProfileString("wininit.ini", "rename", "NUL", first);
  const QString file = dir.filePath("korvo-tilvara/wininit.ini");
  EXPECT_EQ(bytesOf(file), "[rename]\r\nNUL=" + first + "\r\n");
  // The same key again replaces its value; a second NUL line would break the comparison below.
  writeProfileString("wininit.ini", "rename", "NUL", second);
  EXPECT_EQ(bytesOf(file), "[rename]\r\nNUL=" + second + "\r\n");
}

}  // namespace
