/*
 * Checks how an image read from a file is scaled to a proxy size, using ramps whose averages can
 * be worked out by hand. ramp builds the input, proxyImage scales it, and mean reduces input and
 * result to one number to compare.
 */
#include "tavrin-render/images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "support/near.h"

namespace tavrin::cli {
namespace {

// Pixel (x, y) holds x + 10 y in every channel; data and display windows the same.
FileImage ramp(ImageSize size) {
  FileImage image{.display = size, .data = FloatImage(size)};
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      for (float& sample : image.data.pixel(x, y)) sample = static_cast<float>(x + 10 * y);
    }
  }
  return image;
}

double mean(const FloatImage& image) {
  const auto samples = image.samples();
  // Starting from 0.0 keeps the sum in double precision.
  return std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
}

TEST(ProxyImage, HalvingAveragesEachBlockOfFour) {
  const FloatImage half = proxyImage(ramp({4, 2}), {2, 1});
  // The block's four values add up to 22, giving 5.5.
  EXPECT_FLOAT_EQ(half.pixel(0, 0)[0], (0 + 1 + 10 + 11) / 4.0f);
  EXPECT_FLOAT_EQ(half.pixel(1, 0)[3], (2 + 3 + 12 + 13) / 4.0f);
}

TEST(ProxyImage, AnyRatioKeepsTheMeanAndTheSameSizeKeepsThePixels) {
  const FileImage image = ramp({7, 5});
  for (const ImageSize size : {ImageSize{3, 2}, ImageSize{5, 4}, ImageSize{1, 1}, ImageSize{14, 10}}) {
    SCOPED_TRACE(sizeText(size));
    EXPECT_TRUE(test::near(mean(proxyImage(image, size)), mean(image.data), 1e-5));
  }
  // At an unchanged size the samples must be identical, not just close.
  EXPECT_TRUE(std::ranges::equal(proxyImage(image, image.display).samples(), image.data.samples()));
}

TEST(ProxyImage, OutsideTheDataWindowIsTransparentBlack) {
  // An opaque white 2 × 2 data window in the middle of a 4 × 4 display window.
  const FileImage image{.display = {4, 4}, .left = 1, .top = 1, .data = FloatImage({2, 2}, {1, 1, 1, 1})};
  // One pixel in each block of four is opaque; the uncovered three count as zero, hence a quarter.
  const FloatImage half = proxyImage(image, {2, 2});
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) EXPECT_FLOAT_EQ(half.pixel(x, y)[3], 0.25f) << x << ", " << y;
  }
}

}  // namespace
}  // namespace tavrin::cli
