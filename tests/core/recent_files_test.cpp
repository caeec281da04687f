/*
 * Checks the list of recently opened pictures: first the pure functions that add or remove a path,
 * then saving and loading together with the window's settings. The stored part runs against a
 * temporary configuration folder, set before the first load.
 */
#include "app/recent_files.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/settings.h"
#include "platform/registry.h"
#include "scoped_env.h"

namespace {

using kt::app::RecentFiles;

TEST(RecentFiles, ListOrder) {
  struct Case {
    const char* what;
    QStringList list;
    QString file;
    QStringList want;
  };
  // The list holds eight paths, newest first. Paths are compared and stored in cleaned form:
  // "/p/x/../a.jpg" is the same entry as "/p/a.jpg" and does not add a second one.
  const Case cases[] = {
      {"first entry", {}, "/p/a.jpg", {"/p/a.jpg"}},
      {"newest first", {"/p/a.jpg"}, "/p/b.jpg", {"/p/b.jpg", "/p/a.jpg"}},
      {"loaded again moves up",
       {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"},
       "/p/c.jpg",
       {"/p/c.jpg", "/p/a.jpg", "/p/b.jpg"}},
      {"the same file by another path", {"/p/a.jpg"}, "/p/x/../a.jpg", {"/p/a.jpg"}},
      {"the ninth drops the oldest",
       {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"},
       "/9",
       {"/9", "/1", "/2", "/3", "/4", "/5", "/6", "/7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(kt::app::withRecent(c.list, c.file), c.want);
  }
  EXPECT_EQ(kt::app::withoutRecent({"/p/a.jpg", "/p/b.jpg"}, "/p/a.jpg"), QStringList{"/p/b.jpg"});
  // Removing a path that is not listed leaves the list as it was.
  EXPECT_EQ(kt::app::withoutRecent({"/p/a.jpg"}, "/p/c.jpg"), QStringList{"/p/a.jpg"});
}

TEST(RecentFiles, StoredWithTheSettings) {
  QTemporaryDir dir;
  kt::test::ScopedEnv env;
  env.set("XDG_CONFIG_HOME", dir.path().toUtf8());
  EXPECT_TRUE(kt::app::loadRecentFiles().pictures.isEmpty());

  RecentFiles recent;
  recent.pictures = {"/p/ä b.jpg", "/p/c.bmp"};
  recent.pictureFolder = "/p";
  recent.cuttingFileFolder = "/q";
  kt::app::saveRecentFiles(recent);
  // The window's own settings live beside them, untouched.
  kt::app::saveSettings(400, 624, 40, 40, 75);
  RecentFiles back = kt::app::loadRecentFiles();
  EXPECT_EQ(back.pictures, recent.pictures);
  EXPECT_EQ(back.pictureFolder, "/p");
  EXPECT_EQ(back.cuttingFileFolder, "/q");
  EXPECT_EQ(kt::app::loadSettings().quality, 75);

  // A shorter list empties the entries beyond it; an entry of the wrong
  // type reads as none.
  recent.pictures = {"/p/c.bmp"};
  kt::app::saveRecentFiles(recent);
  {
    // The inner block ends the registry object's life before the list is loaded again.
    kt::platform::Registry reg(kt::platform::RootKey::LocalMachine);
    ASSERT_TRUE(reg.openKey("\\SOFTWARE\\Korvo Tilvara", false));
    // Puts a number where a path is expected. The load below must still return the one saved
    // picture, and loadSettings must report no error.
    reg.writeInteger("RecentPicture3", 7);
  }
  back = kt::app::loadRecentFiles();
  EXPECT_EQ(back.pictures, QStringList{"/p/c.bmp"});
  EXPECT_TRUE(kt::app::loadSettings().errors.isEmpty());
}

}  // namespace
