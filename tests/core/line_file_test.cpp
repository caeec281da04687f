/*
 * Checks the cutting-line file format from both sides, comparing saved stores with exact bytes and
 * feeding hand-written bytes to the loader. Failures are compared as message text, which errorOf
 * takes from the thrown kt::Error.
 */
#include "cutfiles/line_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "platform/error.h"
#include "test_files.h"

using kt::cutfiles::loadLineFile;
using kt::cutfiles::saveLineFile;

namespace {

using kt::test::bytesOf;
using kt::test::writeBytes;

// An exception of another type passes through and fails the test. The fallback text matches no
// expected message, so a missing throw shows as well.
std::string errorOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const kt::Error& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(LineFile, SavesOneEntryPerLineAndLoadsThemBack) {
  QTemporaryDir dir;
  const QString file = dir.filePath("cut.tvl");
  // The doubled y64 must survive in its place. The empty store comes second on purpose: saving it
  // over the four lines has to leave an empty file.
  for (const QStringList& store : {QStringList{"x120", "y64", "y200", "y64"}, QStringList{}}) {
    saveLineFile(file, store);
    EXPECT_EQ(bytesOf(file), store.isEmpty() ? QByteArray() : "x120\r\ny64\r\ny200\r\ny64\r\n");
    EXPECT_EQ(loadLineFile(file), store);
  }
}

// A lone CR ends a line just as LF and CRLF do. Numbers come back in plain form, y007 as y7 and
// y+8 as y8, while places outside any picture, such as x-5, are kept.
TEST(LineFile, LoadsEveryLineEndAndSkipsBlankLines) {
  QTemporaryDir dir;
  const QString file = dir.filePath("cut.tvl");
  const std::vector<std::pair<QByteArray, QStringList>> cases = {
      {"x1\ry2\nx3\r\ny4", {"x1", "y2", "x3", "y4"}},
      {"x1\r\n\r\n  \n\ry2\r\n\r\n", {"x1", "y2"}},
      {" x5\t\r\ny007\r\ny+8\r\n", {"x5", "y7", "y8"}},
      {"x-5\r\ny99999\r\n", {"x-5", "y99999"}},
      {"\r\n", {}},
  };
  for (const auto& [bytes, expected] : cases) {
    writeBytes(file, bytes);
    EXPECT_EQ(loadLineFile(file), expected) << bytes.toStdString();
  }
}

TEST(LineFile, RefusesABadLineNamingTheFileAndTheLine) {
  QTemporaryDir dir;
  const QString file = dir.filePath("bad.tvl");
  const std::string name = "\"" + file.toStdString() + "\"";
  const std::vector<std::pair<QByteArray, std::string>> cases = {
      {"x1\r\nz12\r\n", "Line 2 of " + name + " is not a cutting line: \"z12\"."},
      {"x1\n\ny\n", "Line 3 of " + name + " is not a cutting line: \"y\"."},
      {"X12", "Line 1 of " + name + " is not a cutting line: \"X12\"."},
      {"x12a", "Line 1 of " + name + " is not a cutting line: \"x12a\"."},
      {"x 12", "Line 1 of " + name + " is not a cutting line: \"x 12\"."},
      {"x-", "Line 1 of " + name + " is not a cutting line: \"x-\"."},
      {"x2147483648", "Line 1 of " + name + " is not a cutting line: \"x2147483648\"."},
      {QByteArray(50, 'y'),
       "Line 1 of " + name + " is not a cutting line: \"" + std::string(40, 'y') + "...\"."},
  };
  for (const auto& [bytes, expected] : cases) {
    writeBytes(file, bytes);
    EXPECT_EQ(errorOf([&] { loadLineFile(file); }),
              expected + " A line holds x or y followed by a whole number.");
  }
}

TEST(LineFile, ReportsFilesItCannotOpenOrWrite) {
  QTemporaryDir dir;
  const QString missing = dir.filePath("missing.tvl");
  EXPECT_EQ(errorOf([&] { loadLineFile(missing); }),
            "Cannot open file \"" + missing.toStdString() + "\". No such file or directory");
  EXPECT_EQ(errorOf([&] { loadLineFile(dir.path()); }),
            "Cannot open file \"" + dir.path().toStdString() + "\". file to open is a directory");

  const QString inMissingFolder = dir.filePath("no/cut.tvl");
  // rfind from position 0 returns 0 only if the message starts with this text; the reason that
  // follows is left open.
  EXPECT_EQ(errorOf([&] {
              saveLineFile(inMissingFolder, {"x1"});
            }).rfind("Cannot create file \"" + inMissingFolder.toStdString() + "\". ", 0),
            0u);
}

}  // namespace
