// The line cutting file: a file is refused with a message or gives entries
// that a save and a load give back unchanged.
#include "cutfiles/line_file.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString file = kt::fuzz::scratchFile(QStringLiteral("in.tvl"));
  kt::fuzz::writeFile(file, kt::fuzz::bytesOf(data, size));
  QStringList entries;
  try {
    entries = kt::cutfiles::loadLineFile(file);
  } catch (const kt::Error&) {
    return 0;
  }
  const QString copy = kt::fuzz::scratchFile(QStringLiteral("copy.tvl"));
  kt::cutfiles::saveLineFile(copy, entries);
  KT_FUZZ_CHECK(kt::cutfiles::loadLineFile(copy) == entries);
  return 0;
}
