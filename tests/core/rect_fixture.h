#pragma once

#include <QString>

#include "workspace/tmrect.h"

namespace kt::test {

// A rectangle of the custom pieces page with its link, alternative text
// and mouse-over picture.
inline kt::workspace::TMRect rect(int x1, int y1, int x2, int y2, const QString& url = {},
                                  const QString& alt = {}, const QString& over = {}) {
  kt::workspace::TMRect r;
  r.x1 = x1;
  r.y1 = y1;
  r.x2 = x2;
  r.y2 = y2;
  r.url = url;
  r.ALT = alt;
  r.MOImg = over;
  return r;
}

}  // namespace kt::test
