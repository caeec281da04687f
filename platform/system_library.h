#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "platform/error.h"

namespace kt::platform {

// A shared library of the system opened by its exact soname (dlopen) when
// a feature first needs it, instead of being linked: the programs then
// start without loading it and what it pulls in. Its functions are looked
// up by name into a table of the library's own declarations. The library
// is never closed again.
class SystemLibrary {
 public:
  // Opens the library; `user` names what needs it ("AVIF pieces"). Throws
  // kt::Error naming both when it cannot be loaded.
  SystemLibrary(std::string soname, std::string user);

  // Sets `function` to the library's function of that name; throws
  // kt::Error naming the library, the function and what needs it when the
  // library has none.
  template <typename Function>
  void bind(Function*& function, const char* name) const {
    function = reinterpret_cast<Function*>(symbol(name));
  }

 private:
  void* symbol(const char* name) const;

  std::string m_soname;
  std::string m_user;
  void* m_handle = nullptr;
};

// A table of a library's functions loaded once, whichever threads ask
// first: the first get() runs the loader, later ones give its table, or
// throw the loader's error again without trying once more.
template <typename Table>
class LoadedOnce {
 public:
  using Loader = Table (*)();
  explicit LoadedOnce(Loader load) : m_load(load) {}

  const Table& get() {
    std::call_once(m_once, [this] {
      try {
        m_table = m_load();
      } catch (const kt::Error& error) {
        m_error = error;
      }
    });
    if (m_error) throw *m_error;
    return m_table;
  }

 private:
  Loader m_load;
  std::once_flag m_once;
  Table m_table{};
  std::optional<kt::Error> m_error;
};

}  // namespace kt::platform
