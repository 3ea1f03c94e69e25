/*
 * Checks how fitSky turns samples of a source plate around the disc into a plane of sky colour,
 * and how SkyModel evaluates that plane. Each plate is a small function passed as the sampler, so
 * the tests decide what every sample returns and can record where it was taken. The fit samples
 * three rings, drops unusable pixels, weights down outliers and needs at least six samples; base
 * and slopes are then measured from the disc's centre in disc radii.
 */
#include "render/sky_fit.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/vector3.h"
#include "render/scene.h"
#include "support/near.h"

namespace tavrin {
namespace {

using test::expectNear;
using test::near;

// The outermost ring lies at 2.05 radii, 82 units from the centre, so here all samples stay inside
// the 1920 × 1080 plate used below.
constexpr double kDiscX = 500;
constexpr double kDiscY = 300;
constexpr double kDiscRadius = 40;
const Rgb kSky{0.1, 0.2, 0.3};

// With alpha 1 the premultiplied and plain colours are the same. Narrowing to float is why results
// are compared to about 1e-6.
Pixel opaque(const Rgb& color) {
  return {static_cast<float>(color.r), static_cast<float>(color.g), static_cast<float>(color.b),
          1};
}

SkyModel fit(const SourceSampler& sampler) { return fitSky(kDiscX, kDiscY, kDiscRadius, sampler); }

TEST(FitSky, UniformPlateGivesItsUnpremultipliedColour) {
  // 0.1f / 0.95f differs from its double quotient in the 9th digit.
  const Pixel plate{0.1f * 0.95f, 0.2f * 0.95f, 0.3f * 0.95f, 0.95f};
  // Divided in float on purpose: a double quotient would miss the 1e-12 tolerance.
  const Rgb expected{plate.r / plate.a, plate.g / plate.a, plate.b / plate.a};
  std::vector<Vector3> calls;  // (radius in disc radii, angle, 0)
  const SkyModel model = fit([&](double x, double y) {
    calls.push_back({std::hypot(x - kDiscX, y - kDiscY) / kDiscRadius,
                     std::atan2(y - kDiscY, x - kDiscX), 0});
    return plate;
  });
  ASSERT_TRUE(model.valid);
  expectNear(model.base, expected, 1e-12);
  expectNear(model.slopeU, {}, 1e-12);
  expectNear(model.slopeV, {}, 1e-12);
  EXPECT_EQ(model.originX, kDiscX);
  EXPECT_EQ(model.originY, kDiscY);
  EXPECT_EQ(model.radius, kDiscRadius);

  // Three rings of 64 points, ring by ring, each ring turned by 0.31 of a step.
  ASSERT_EQ(calls.size(), 192u);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const double ring = static_cast<double>(i / 64);
    const double step = 2 * std::numbers::pi / 64;
    // Call 65 is point 1 of ring 1: radius 1.7 and angle 1.31 · 5.625° = 7.37°.
    const double angle = (static_cast<double>(i % 64) + 0.31 * ring) * step;
    EXPECT_TRUE(near(calls[i].x, 1.35 + 0.35 * ring, 1e-12)) << i;
    // atan2 gives angles from −π to π while the expected ones run up to 2π, so they are compared
    // modulo a full turn.
    EXPECT_TRUE(near(std::remainder(calls[i].y - angle, 2 * std::numbers::pi), 0, 1e-12)) << i;
  }
}

TEST(FitSky, RecoversALinearGradient) {
  // Per canonical unit: red rises to the right, green upward. The corner disc loses most of
  // its rings outside the plate.
  struct Case {
    const char* what;
    double discX;
    double discY;
  };
  const Case cases[] = {{"inside the plate", 500, 300}, {"near a corner", 10, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SkyModel model = fitSky(c.discX, c.discY, kDiscRadius, [](double x, double y) {
      // Transparent outside the plate, so these samples are dropped rather than fitted as black.
      if (x < 0 || y < 0 || x > 1920 || y > 1080) return Pixel{};
      return opaque({0.1 + 0.0002 * x, 0.2 + 0.0001 * y, 0.3});
    });
    ASSERT_TRUE(model.valid);
    expectNear(model.base, {0.1 + 0.0002 * c.discX, 0.2 + 0.0001 * c.discY, 0.3}, 1e-6);
    // Slopes are per disc radius, not per unit: 0.0002 · 40 = 0.008.
    expectNear(model.slopeU, {0.0002 * kDiscRadius, 0, 0}, 1e-6);
    expectNear(model.slopeV, {0, 0.0001 * kDiscRadius, 0}, 1e-6);
  }
}

TEST(FitSky, BrightStarIsDownWeighted) {
  // A star on the innermost ring, straight right of the disc; an unweighted fit would lift
  // the base by about a 192nd of its brightness.
  const double starX = kDiscX + 1.35 * kDiscRadius;
  const SkyModel model = fit([&](double x, double y) {
    const bool star = std::hypot(x - starX, y - kDiscY) < 1;
    return opaque(star ? Rgb{50, 50, 50} : kSky);
  });
  ASSERT_TRUE(model.valid);
  expectNear(model.base, kSky, 1e-5);
  expectNear(model.slopeU, {}, 1e-5);
}

TEST(FitSky, NeedsSixUsableSamples) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float huge = std::numeric_limits<float>::max();
  struct Case {
    const char* what;
    Pixel unusable;
  };
  // Each pixel stands for one reason to drop a sample. In the last one the largest float divided
  // by 0.95 no longer fits a float.
  const Case cases[] = {
      {"transparent", {}},
      {"alpha 0.9f, just below 0.9", {0.9f, 0.9f, 0.9f, 0.9f}},
      {"infinite red", {inf, 0.2f, 0.3f, 1}},
      {"infinite red, transparent", {inf, 0, 0, 0}},
      {"NaN green", {0.1f, nan, 0.3f, 1}},
      {"NaN alpha", {0.1f, 0.2f, 0.3f, nan}},
      {"overflows when unpremultiplied", {huge, 0.2f, 0.3f, 0.95f}},
  };
  // Usable samples spread round the inner ring, the rest unusable.
  const std::set<int> six = {0, 11, 22, 33, 44, 55};
  const std::set<int> five = {0, 11, 22, 33, 44};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto plate = [&](const std::set<int>& usable) {
      // Samples are chosen by call number, which relies on the inner ring being taken first. Each
      // plate starts counting at 0.
      return [&usable, &c, call = 0](double, double) mutable {
        return usable.contains(call++) ? opaque(kSky) : c.unusable;
      };
    };
    const SkyModel fitted = fit(plate(six));
    ASSERT_TRUE(fitted.valid);
    expectNear(fitted.base, kSky, 1e-6);
    const SkyModel unfitted = fit(plate(five));
    EXPECT_FALSE(unfitted.valid);
    // The geometry is filled in even when the fit fails.
    EXPECT_EQ(unfitted.radius, kDiscRadius);
  }
}

TEST(FitSky, AcceptsAlphaJustAboveTheThreshold) {
  // The next float above 0.9f is also above the double 0.9. The plate is black, so alpha alone
  // decides.
  const float alpha = std::nextafter(0.9f, 1.0f);
  const SkyModel model = fit([&](double, double) { return Pixel{0, 0, 0, alpha}; });
  EXPECT_TRUE(model.valid);
}

TEST(SkyModel, EvaluatesThePlaneClampedAtZero) {
  SkyModel model;
  model.base = {0.2, 0.1, 0.3};
  model.slopeU = {0.1, -0.2, 0};
  model.slopeV = {0, 0, -0.1};
  model.originX = 100;
  model.originY = 50;
  model.radius = 10;
  // Not fitted, yet evaluated all the same.
  expectNear(model.at(100, 50), {0.2, 0.1, 0.3}, 1e-12);
  // One radius right and up: red 0.2 + 0.1 = 0.3, green 0.1 − 0.2 clamped to 0, blue 0.3 − 0.1 =
  // 0.2.
  expectNear(model.at(110, 60), {0.3, 0, 0.2}, 1e-12);
  expectNear(model.at(80, 20), {0, 0.5, 0.6}, 1e-12);
  expectNear(model.at(100, 90), {0.2, 0.1, 0}, 1e-12);
}

TEST(SkyModel, DefaultIsAnUnfittedUnitModel) {
  const SkyModel model;
  EXPECT_FALSE(model.valid);
  // A radius of 1 keeps the division in at() defined before any fit.
  EXPECT_EQ(model.radius, 1);
  EXPECT_EQ(model.at(3, 4), Rgb{});
}

}  // namespace
}  // namespace tavrin
