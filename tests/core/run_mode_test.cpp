/*
 * Checks which window sets are chosen from the program's path and its switches, using a table of
 * paths, arguments and expected results.
 */
#include "app/run_mode.h"

#include <gtest/gtest.h>

using kt::app::chooseWindowSets;
using kt::app::WindowSet;

namespace {

struct ModeCase {
  const char* path;
  QStringList args;
  std::vector<WindowSet> expected;
};

TEST(RunMode, ChoosesWindowSetsByNameAndSwitch) {
  // Names match without regard to case anywhere in the path, so a folder called setup.exe counts
  // too. A single known switch overrides the name; two arguments or an unknown one give no
  // windows, even for tilvara.exe.
  const std::vector<ModeCase> cases = {
      {"C:\\Programs\\TILVARA.EXE", {}, {WindowSet::Main}},
      {"/opt/kt/Tilvara.Exe", {}, {WindowSet::Main}},
      {"C:\\Temp\\setup.exe", {}, {WindowSet::Setup}},
      {"/tmp/other", {}, {}},
      {"/tmp/other", {"/s"}, {WindowSet::UninstallFirst}},
      {"/tmp/other", {"/u"}, {WindowSet::UninstallConfirm}},
      {"/tmp/other", {"/r"}, {WindowSet::Main}},
      {"C:\\Temp\\setup.exe", {"/R"}, {WindowSet::Main}},
      {"/tmp/tilvara.exe", {"/R", "/S"}, {}},
      {"/tmp/tilvara.exe", {"/R2"}, {}},
      {"/tmp/tilvara.exe", {"-R"}, {}},
      {"/x/setup.exe/tilvara.exe", {}, {WindowSet::Main, WindowSet::Setup}},
      {"/x/mysetup.exe", {}, {WindowSet::Setup}},
      {"/x/tilvara.exe.old", {}, {WindowSet::Main}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chooseWindowSets(QString::fromUtf8(c.path), c.args), c.expected)
        << c.path << " " << c.args.join(' ').toStdString();
  }
}

// The ä must stay lower case, which a locale-aware or Unicode conversion would change.
TEST(RunMode, UpperCasesOnlyAsciiLetters) {
  EXPECT_EQ(kt::app::upperAscii(QString::fromUtf8("tilvära.exe")),
            QString::fromUtf8("TILVäRA.EXE"));
}

}  // namespace
