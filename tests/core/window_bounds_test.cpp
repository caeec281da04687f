/*
 * Checks how stored window bounds are fitted to a list of screen areas: the size is cut to the
 * chosen screen first, then the corner is moved until the whole window lies on it.
 */
#include "app/window_bounds.h"

#include <gtest/gtest.h>

using kt::app::fitWindowBounds;

namespace {

TEST(WindowBounds, FitsTheStoredBoundsOntoAScreen) {
  // A 1280 x 800 screen with a 32-pixel panel along its top, and a second
  // 1920 x 1080 screen to its right.
  const QRect primary(0, 32, 1280, 768);
  const QRect second(1280, 0, 1920, 1080);
  const struct {
    const char* what;
    // Order matters: bounds that touch none of the screens go to the first one, as (9000, 9000)
    // does although the second screen is nearer.
    std::vector<QRect> screens;
    QPoint topLeft;
    QSize size;
    // The screen with the larger overlap is chosen. At x 1000 a width of 624 has 280 columns on
    // the first screen and 344 on the second, so x becomes 1280; a width of 200 stays on the
    // first. A height of -5 becomes 1, and without a screen the bounds come back unchanged.
    QRect fitted;
  } cases[] = {
      {"on the screen", {primary}, {40, 40}, {624, 400}, {40, 40, 624, 400}},
      {"left of 2000", {primary}, {2000, 40}, {624, 400}, {656, 40, 624, 400}},
      {"under the panel", {primary}, {40, 0}, {624, 400}, {40, 32, 624, 400}},
      {"far up and left", {primary}, {-5000, -70}, {624, 400}, {0, 32, 624, 400}},
      {"saved at scale factor 2", {primary}, {80, 80}, {2496, 1600}, {0, 32, 1280, 768}},
      {"partly off the bottom", {primary}, {40, 700}, {624, 400}, {40, 400, 624, 400}},
      {"on the second screen", {primary, second}, {2000, 40}, {624, 400}, {2000, 40, 624, 400}},
      {"mostly on the second", {primary, second}, {1000, 500}, {624, 400}, {1280, 500, 624, 400}},
      {"mostly on the first", {primary, second}, {1000, 500}, {200, 400}, {1000, 400, 200, 400}},
      {"beyond both", {primary, second}, {9000, 9000}, {624, 400}, {656, 400, 624, 400}},
      {"larger than the second", {primary, second}, {1300, 0}, {3000, 2000}, {1280, 0, 1920, 1080}},
      {"stored values at the ends of their range",
       {primary},
       {2147483647, -2147483647},
       {2147483647, -5},
       {0, 32, 1280, 1}},
      {"no screen", {}, {2000, 40}, {624, 400}, {2000, 40, 624, 400}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fitWindowBounds(c.topLeft, c.size, c.screens), c.fitted) << c.what;
  }
}

}  // namespace
