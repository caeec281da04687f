#include "app/ui/start_up.h"

#include <QTimer>

#include "app/ui/unit1.h"
#include "app/ui/window_sets.h"

namespace kt::app {

std::vector<QWidget*> createStartWindows(const Start& start) {
  std::vector<QWidget*> windows;
  for (WindowSet set : start.sets) createWindowSet(set, windows);
  if (start.file.isEmpty() || windows.empty()) return windows;
  if (auto* form = qobject_cast<TForm1*>(windows.front())) {
    // A failure to read the file shows in the error box, over the window.
    QTimer::singleShot(0, form, [form, file = start.file] { form->openFile(file); });
  }
  return windows;
}

}  // namespace kt::app
