#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <utility>
#include <vector>

namespace kt::test {

// Sets environment variables for the life of a test and puts back what was
// there before (or unsets them again).
class ScopedEnv {
 public:
  ScopedEnv() = default;
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
      if (it->second.wasSet) {
        qputenv(it->first.constData(), it->second.value);
      } else {
        qunsetenv(it->first.constData());
      }
    }
  }

  void set(const char* name, const QByteArray& value) {
    save(name);
    qputenv(name, value);
  }
  void unset(const char* name) {
    save(name);
    qunsetenv(name);
  }

 private:
  struct Old {
    bool wasSet;
    QByteArray value;
  };
  void save(const char* name) {
    m_saved.emplace_back(QByteArray(name), Old{qEnvironmentVariableIsSet(name), qgetenv(name)});
  }
  std::vector<std::pair<QByteArray, Old>> m_saved;
};

}  // namespace kt::test
