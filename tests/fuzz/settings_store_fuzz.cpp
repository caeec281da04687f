// The settings store's file: whatever a file holds parses; what is
// written from the parsed store parses back to the same store, and writes
// the same text again.
#include "platform/registry_store.h"
#include "tests/fuzz/fuzz_support.h"

using kt::platform::RegistryStore;
using kt::platform::RegistryValue;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const RegistryStore store = RegistryStore::parse(kt::fuzz::bytesOf(data, size));
  const QByteArray text = store.format(QStringLiteral("fuzz"));
  const RegistryStore again = RegistryStore::parse(text);
  KT_FUZZ_CHECK(again.format(QStringLiteral("fuzz")) == text);
  KT_FUZZ_CHECK(again.keys().size() == store.keys().size());
  for (size_t k = 0; k < store.keys().size(); ++k) {
    const auto& a = store.keys()[k];
    const auto& b = again.keys()[k];
    KT_FUZZ_CHECK(a.path == b.path && a.values.size() == b.values.size());
    for (size_t v = 0; v < a.values.size(); ++v) {
      const RegistryValue& x = a.values[v];
      const RegistryValue& y = b.values[v];
      KT_FUZZ_CHECK(x.name == y.name && x.type == y.type);
      KT_FUZZ_CHECK(x.type == RegistryValue::Type::Integer ? x.number == y.number
                                                           : x.text == y.text);
    }
  }
  return 0;
}
