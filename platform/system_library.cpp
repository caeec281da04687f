/*
 * Opens a shared library at run time and looks up its functions, turning each failure into a
 * kt::Error that carries the loader's own text. A failed open throws from the constructor, so
 * symbol() runs only with a valid handle.
 */
#include "platform/system_library.h"

#include <dlfcn.h>

#include <utility>

namespace kt::platform {

namespace {

// dlerror()'s text of the last failure, or a word where there is none.
std::string lastDlError() {
  const char* text = dlerror();
  return text != nullptr ? std::string(text) : std::string("unknown error");
}

}  // namespace

SystemLibrary::SystemLibrary(std::string soname, std::string user)
    : m_soname(std::move(soname)), m_user(std::move(user)) {
  m_handle = dlopen(m_soname.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (m_handle == nullptr) {
    throw kt::Error(m_user + " need " + m_soname + ", which cannot be loaded: " + lastDlError());
  }
}

void* SystemLibrary::symbol(const char* name) const {
  // Clears an error left by an earlier call, so that lastDlError() below reports this lookup.
  dlerror();
  void* found = dlsym(m_handle, name);
  if (found == nullptr) {
    throw kt::Error(m_user + " need " + m_soname + ", which has no function " + name + ": " +
                    lastDlError());
  }
  return found;
}

}  // namespace kt::platform
