/*
 * Fills a 2 × 3 image with 10 * y + x, so that each value names its place, and reads it back
 * through the flat samples and after flipRows.
 */
#include "tavrin-render/images.h"

#include <gtest/gtest.h>

namespace tavrin::cli {
namespace {

TEST(FloatImage, PixelsAreRowMajorAndFlipRowsReversesOddHeights) {
  FloatImage image({2, 3});
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 2; ++x) image.pixel(x, y)[0] = static_cast<float>(10 * y + x);
  }
  EXPECT_EQ(image.samples()[4 * 3], 11.0f);  // (1, 1): the second row's second pixel
  flipRows(image);
  EXPECT_EQ(image.pixel(1, 0)[0], 21.0f);
  // The middle of three rows stays where it is.
  EXPECT_EQ(image.pixel(0, 1)[0], 10.0f);
  EXPECT_EQ(image.pixel(0, 2)[0], 0.0f);
}

}  // namespace
}  // namespace tavrin::cli
