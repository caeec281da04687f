// The libraries opened when first needed (libavif for AVIF pieces,
// libswscale for pieces at several densities): a library that cannot be
// loaded, or that lacks a function, is an error naming it and what needs
// it; the table is loaded once whatever the threads, a failure given again
// without another try; and the programs do not link them, so that they
// start without them.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "pieces/avif_library.h"
#include "pieces/swscale_library.h"
#include "platform/system_library.h"
#include "split_test_support.h"

using kt::split::testing::runTool;
using kt::split::testing::toolExists;

namespace {

std::string errorOf(const std::function<void()>& load) {
  try {
    load();
  } catch (const kt::Error& e) {
    return e.what();
  }
  return "no error";
}

TEST(OpenedLibraries, MissingLibraryOrFunctionNamesItAndWhatNeedsIt) {
  struct Case {
    std::function<void()> load;
    std::string starts;
    std::string cause;
  };
  const std::vector<Case> cases = {
      {[] { kt::pieces::loadAvif("libkt-none.so.0"); },
       "AVIF pieces need libkt-none.so.0, which cannot be loaded: ",
       "cannot open shared object file"},
      {[] { kt::pieces::loadSwscale("libkt-none.so.0"); },
       "Pieces at several densities need libkt-none.so.0, which cannot be loaded: ",
       "cannot open shared object file"},
      // The C library is there on every system, without these functions.
      {[] { kt::pieces::loadAvif("libc.so.6"); },
       "AVIF pieces need libc.so.6, which has no function avifResultToString: ",
       "avifResultToString"},
      {[] { kt::pieces::loadSwscale("libc.so.6"); },
       "Pieces at several densities need libc.so.6, which has no function sws_getContext: ",
       "sws_getContext"},
  };
  for (const Case& c : cases) {
    const std::string error = errorOf(c.load);
    EXPECT_EQ(error.rfind(c.starts, 0), 0u) << error;
    EXPECT_NE(error.find(c.cause, c.starts.size()), std::string::npos) << error;
  }
}

TEST(OpenedLibraries, TheBuildsLibrariesHaveEveryFunction) {
  const kt::pieces::AvifLibrary& avif = kt::pieces::avif();
  EXPECT_NE(avif.avifRWDataFree, nullptr);
  EXPECT_STREQ(avif.avifResultToString(AVIF_RESULT_OK), "OK");
  const kt::pieces::SwscaleLibrary& swscale = kt::pieces::swscale();
  EXPECT_NE(swscale.sws_scale, nullptr);
  // The same table every time.
  EXPECT_EQ(&kt::pieces::avif(), &avif);
  EXPECT_EQ(&kt::pieces::swscale(), &swscale);
}

// A loader that counts its runs, for tables of both outcomes.
std::atomic<int> loads{0};
int loadedTable() {
  ++loads;
  return 42;
}
int failedTable() {
  ++loads;
  throw kt::Error("not there");
}

TEST(OpenedLibraries, LoadedOnceWhateverTheThreadsAndFailedOnceForAll) {
  for (const bool fails : {false, true}) {
    loads = 0;
    kt::platform::LoadedOnce<int> table(fails ? failedTable : loadedTable);
    std::atomic<int> tables{0}, errors{0};
    std::vector<std::thread> threads;
    threads.reserve(8);
    for (int i = 0; i < 8; ++i) {
      threads.emplace_back([&] {
        for (int n = 0; n < 3; ++n) {
          try {
            if (table.get() == 42) ++tables;
          } catch (const kt::Error& e) {
            if (std::string(e.what()) == "not there") ++errors;
          }
        }
      });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(loads, 1) << "fails " << fails;
    EXPECT_EQ(fails ? errors.load() : tables.load(), 24) << "fails " << fails;
  }
}

// Neither program needs the libraries (nor libavutil, which libswscale
// pulls in), so that starting one loads none of them.
TEST(OpenedLibraries, TheProgramsDoNotLinkThem) {
  const QString readelf = QStringLiteral("/usr/bin/readelf");
  if (!toolExists(readelf)) GTEST_SKIP() << "readelf (binutils) is not installed";
  for (const char* program : {KT_TILVARA_SPLIT, KT_TILVARA_EXE}) {
    int code = -1;
    const QString needed = QString::fromUtf8(runTool(readelf, {"-d", program}, code));
    ASSERT_EQ(code, 0) << program;
    ASSERT_TRUE(needed.contains(QStringLiteral("libjpeg"))) << program;
    for (const char* library : {"libavif", "libswscale", "libavutil"}) {
      EXPECT_FALSE(needed.contains(QLatin1String(library))) << program << " needs " << library;
    }
  }
}

}  // namespace
