/*
 * Follows a blur from its setting to its weights: softness becomes a sigma for each axis in output
 * pixels, a sigma becomes a whole-pixel radius, and the two together give the kernel, whose test
 * takes its radius from blurRadius.
 */
#include "render/softness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

#include "scene.h"
#include "support/near.h"

namespace tavrin {
namespace {

using test::near;

TEST(Softness, IsInOutputPixelsOfTheRenderScaleAndPixelAspect) {
  struct Case {
    double softness;
    Frame frame;
    double sigmaX;
    double sigmaY;
  };
  // Softness counts pixels of a 1920×1080 frame: at twice that size 0.55 becomes 1.1, and a pixel
  // aspect of 2 halves the x sigma alone, to 0.275.
  const Case cases[] = {
      {0.55, {0, 0, 1920, 1080, 1, 1, 1, 0}, 0.55, 0.55},
      {0.55, {0, 0, 1920, 1080, 0.5, 0.5, 1, 0}, 0.275, 0.275},
      {0.55, {0, 0, 1920, 1080, 1, 1, 2, 0}, 0.275, 0.55},
      {0.55, {0, 0, 3840, 2160, 1, 1, 1, 0}, 1.1, 1.1},
      {0.08, {0, 0, 1920, 1080, 1, 1, 1, 0}, 0.08, 0.08},
  };
  for (const Case& c : cases) {
    Settings s = test::neutralSettings();
    s.softness = c.softness;
    const Softness sigma = softnessInPixels(
        test::rendererOf(s, test::assetsOf(test::uniformMap({0.5f, 0.5f, 0.5f})), c.frame));
    EXPECT_TRUE(near(sigma.x, c.sigmaX, 1e-15))
        << c.frame.renderScaleX << " " << c.frame.pixelAspect;
    EXPECT_TRUE(near(sigma.y, c.sigmaY, 1e-15)) << c.frame.renderScaleY;
  }
}

TEST(Softness, RadiusIsThreeSigmasRoundedUpAndSaturates) {
  struct Case {
    double sigma;
    std::int64_t radius;
  };
  const double huge = std::numeric_limits<double>::infinity();
  const std::int64_t saturated = std::int64_t{1} << 28;
  // 3 · 0.275 = 0.825 rounds up to 1, while 1/3 must give exactly 1, not 2. Infinity and NaN have
  // no integer value, so they must end at the cap of 2^28.
  const Case cases[] = {{0, 0},
                        {0.08, 1},
                        {0.275, 1},
                        {1.0 / 3, 1},
                        {0.55, 2},
                        {1, 3},
                        {1e300, saturated},
                        {huge, saturated},
                        {std::nan(""), saturated}};
  for (const Case& c : cases) EXPECT_EQ(blurRadius(c.sigma), c.radius) << c.sigma;
}

TEST(Softness, KernelIsTheNormalisedGaussianCutAtItsRadius) {
  const double sigma = 0.55;
  const std::vector<double> kernel = gaussianKernel(sigma, blurRadius(sigma));
  ASSERT_EQ(kernel.size(), 5U);
  EXPECT_TRUE(near(std::accumulate(kernel.begin(), kernel.end(), 0.0), 1.0, 1e-15));
  for (int d = -2; d <= 2; ++d) {
    const double weight = kernel[static_cast<std::size_t>(d + 2)];
    EXPECT_EQ(weight, kernel[static_cast<std::size_t>(2 - d)]);
    // Dividing by the centre weight cancels the normalisation and leaves the bare Gaussian:
    // exp(−0.5 / 0.3025) ≈ 0.19 at d = ±1.
    EXPECT_TRUE(near(weight / kernel[2], std::exp(-0.5 * d * d / (sigma * sigma)), 1e-14)) << d;
  }
}

}  // namespace
}  // namespace tavrin
