/*
 * Checks resampled on plain float images, with no display or data window involved. ramp supplies
 * values with known averages, and mean shows whether scaling gained or lost brightness overall.
 */
#include "tavrin-render/resample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "support/near.h"

namespace tavrin::cli {
namespace {

// Pixel (x, y) holds x + 10 y in every channel.
FloatImage ramp(ImageSize size) {
  FloatImage image(size);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      for (float& sample : image.pixel(x, y)) sample = static_cast<float>(x + 10 * y);
    }
  }
  return image;
}

double mean(const FloatImage& image) {
  const auto samples = image.samples();
  return std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
}

TEST(Resample, HalvingAveragesEachBlockOfFour) {
  // Each output pixel covers a 2 × 2 block, so the results are 5.5 and 7.5.
  const FloatImage half = resampled(ramp({4, 2}), {2, 1});
  EXPECT_FLOAT_EQ(half.pixel(0, 0)[0], (0 + 1 + 10 + 11) / 4.0f);
  EXPECT_FLOAT_EQ(half.pixel(1, 0)[3], (2 + 3 + 12 + 13) / 4.0f);
}

TEST(Resample, AnyRatioKeepsTheMeanAndTheSameSizeKeepsThePixels) {
  const FloatImage image = ramp({7, 5});
  // None of the shrinking sizes divides 7 × 5 evenly except 1 × 1, so source pixels must be shared
  // between neighbours by their overlap.
  for (const ImageSize size : {ImageSize{3, 2}, ImageSize{5, 4}, ImageSize{1, 1}, ImageSize{14, 10}}) {
    SCOPED_TRACE(sizeText(size));
    EXPECT_TRUE(test::near(mean(resampled(image, size)), mean(image), 1e-6));
  }
  EXPECT_TRUE(std::ranges::equal(resampled(image, image.size()).samples(), image.samples()));
}

}  // namespace
}  // namespace tavrin::cli
