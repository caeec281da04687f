// TForm1: the counter lines of the layout pages, wrapped in the room each
// page gives them, with the controls below them moved down to make room.
#include <QLabel>
#include <QVariant>
#include <algorithm>

#include "app/ui/unit1.h"

namespace kt::app {

namespace {

// The designed counter line: one line of text, 16 pixels high.
constexpr int kCounterHeight = 16;
// The gap kept to a control right of a counter.
constexpr int kCounterGap = 8;
const char* const kDesignTop = "ktDesignTop";

// The counter wraps at `width`; every other control of its page that lies
// below its designed line moves down by the lines it adds.
void placeCounter(QLabel* counter, int width) {
  counter->setWordWrap(true);
  const int height = std::max(kCounterHeight, counter->heightForWidth(width));
  counter->resize(width, height);
  const int shift = height - kCounterHeight;
  const int designBottom = counter->y() + kCounterHeight;
  for (QWidget* control :
       counter->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (control == counter) continue;
    if (!control->property(kDesignTop).isValid()) control->setProperty(kDesignTop, control->y());
    const int top = control->property(kDesignTop).toInt();
    if (top >= designBottom) control->move(control->x(), top + shift);
  }
}

}  // namespace

void TForm1::placeCounters() {
  placeCounter(Label3, std::max(150, Panel4->width() - 2 * Label3->x()));
  placeCounter(Label6, GroupBox1->x() - Label6->x() - kCounterGap);
  placeCounter(Label10, GroupBox2->x() - Label10->x() - kCounterGap);
}

}  // namespace kt::app
