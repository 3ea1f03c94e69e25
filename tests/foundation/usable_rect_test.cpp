/*
 * Tables which rectangles are usable under a limit of 100: finite edges, none further than 100
 * from zero in either direction, and a second corner strictly beyond the first on both axes.
 */
#include "foundation/usable_rect.h"

#include <limits>

#include <gtest/gtest.h>

namespace foundation {
namespace {

struct Rect {
  double x1, y1, x2, y2;
};

TEST(UsableRect, NeedsFiniteEdgesWithinTheLimitAndAnArea) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  const struct {
    Rect rect;
    bool usable;
  } cases[] = {
      {{0, 0, 19.2, 10.8}, true},
      {{-100, -100, 100, 100}, true},
      {{0, 0, 100, 100}, true},     // edges at the limit
      {{0, 0, 100.5, 10}, false},   // beyond it
      {{-100.5, 0, 10, 10}, false},
      {{nan, 0, 10, 10}, false},
      {{0, 0, 10, inf}, false},
      {{0, -inf, 10, 10}, false},
      {{5, 0, 5, 10}, false},       // no width
      {{0, 7, 10, 7}, false},       // no height
      {{10, 0, 0, 10}, false},      // the wrong way round
  };
  // The edges are printed on failure because the rows have no names and the loop goes on past a
  // mismatch.
  for (const auto& c : cases) {
    EXPECT_EQ(usableRect(c.rect, 100), c.usable)
        << c.rect.x1 << ' ' << c.rect.y1 << ' ' << c.rect.x2 << ' ' << c.rect.y2;
  }
}

}  // namespace
}  // namespace foundation
