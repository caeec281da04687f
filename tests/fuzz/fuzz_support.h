#pragma once

// Helpers of the fuzz harnesses: each harness is one
// LLVMFuzzerTestOneInput over one entry point, run by libFuzzer in the
// fuzz build (scripts/fuzz.sh) and by replay_main.cpp over the committed
// inputs in every test run.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/error.h"

namespace kt::fuzz {

// A folder of the process's own for the files a harness reads.
inline const QTemporaryDir& scratch() {
  static const QTemporaryDir dir;
  return dir;
}

inline QString scratchFile(const QString& name) { return scratch().filePath(name); }

inline void writeFile(const QString& path, const QByteArray& bytes) {
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    std::abort();
  }
}

inline QByteArray bytesOf(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// A property that must hold: a failure is a finding, kept by the fuzzer.
#define KT_FUZZ_CHECK(condition)                                                         \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)

// Pictures larger than this are refused by the harnesses before they are
// allocated, so that a run spends its time on the readers' code.
constexpr int64_t kFuzzMaxPixels = int64_t{1} << 22;

}  // namespace kt::fuzz
