/*
 * Samples single points of the renderer and checks the colour and alpha that come back. Helpers
 * turn positions in Moon radii into canonical coordinates, and each test builds a renderer from
 * neutral settings with only the effects it needs switched on. The tests go from the disc and its
 * edge to glow, solar eclipses, clouds and the generated sky, and end with several threads sharing
 * one renderer. Expected values are either worked out by hand or taken from the renderer's own
 * surface, background and extinction, so many tests check how the parts are combined rather than
 * the parts themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "render/renderer.h"
#include "render/scene.h"
#include "support/near.h"

namespace tavrin {
namespace {

using test::assetsOf;
using test::coordinateMap;
using test::expectNear;
using test::near;
using test::neutralSettings;
using test::rendererOf;
using test::testFrame;
using test::uniformMap;

constexpr double pi = std::numbers::pi;
// testFrame() with neutralSettings(): disc of radius 125 at (800, 500).
constexpr double cx = 800;
constexpr double cy = 500;
constexpr double radius = 125;
constexpr double fine = 1e-3;  // footprint: an edge ramp of 8e-6 Moon radii

// Canonical position at distance r (Moon radii) from the disc centre, at angle a (radians).
struct At {
  double x, y;
};
// Angles run from +X towards +Y, and +Y is up, since the sky's horizon lies at y = 0. Angle 0 is
// therefore the right-hand limb.
At at(double r, double a = 0) {
  return {cx + radius * r * std::cos(a), cy + radius * r * std::sin(a)};
}
// Canonical position of the disc coordinates (mx, my), in Moon radii, of an unrotated disc.
At moonPoint(double mx, double my) { return {cx + radius * mx, cy + radius * my}; }

// Without a sky the renderer takes its own background where the output calls for one; a sky passed
// in replaces it.
Pixel sample(const Renderer& r, At p, double footprint = fine, const Rgb* sky = nullptr) {
  return r.pixel(p.x, p.y, footprint, sky);
}

void expectPixel(const Pixel& actual, const Pixel& expected, double tol) {
  EXPECT_TRUE(near(actual.r, expected.r, tol));
  EXPECT_TRUE(near(actual.g, expected.g, tol));
  EXPECT_TRUE(near(actual.b, expected.b, tol));
  EXPECT_TRUE(near(actual.a, expected.a, tol));
}

// The map has one colour everywhere, so its detail cannot disturb a comparison, and its three
// channels differ, so swapped channels would show.
std::shared_ptr<const Assets> grey() { return assetsOf(uniformMap({0.5f, 0.25f, 0.125f})); }

TEST(Pixel, DiscCentreIsTheSurfaceAtFullCoverage) {
  Settings s = neutralSettings();
  s.halo = 0.5;  // no glow where the disc covers the sample
  s.opacity = 0.6;
  s.rotation = 30;
  const Renderer r = rendererOf(s, assetsOf(coordinateMap()));
  // The direction (0, 0, 1) is the point facing the viewer. It lies on the axis of rotation, so
  // the 30 degrees must not change what is seen there.
  const Rgb k = r.surface({0, 0, 1}, fine);
  // Colour is premultiplied: opacity scales red, green and blue as well as alpha.
  const Pixel expected{static_cast<float>(k.r * 0.6), static_cast<float>(k.g * 0.6),
                       static_cast<float>(k.b * 0.6), 0.6f};
  EXPECT_EQ(sample(r, at(0)), expected);
}

TEST(Pixel, CoverageIsASmoothRampOneFootprintWideOnTheLimb) {
  Settings s = neutralSettings();
  s.rotation = 37;  // turns the disc, not its edge
  const Renderer r = rendererOf(s, grey());
  const double footprint = 10;  // w = 0.08 Moon radii
  struct Case {
    double r, alpha;
  };
  // The ramp runs from 0.96 to 1.04. At 1.02 a quarter of it is left, t = (1.04 - 1.02) / 0.08 =
  // 0.25, and the smooth step 3t² - 2t³ gives 0.1875 - 0.03125 = 0.15625. At 0.98 it is the
  // complement.
  const std::vector<Case> cases{
      {1, 0.5}, {0.96, 1}, {1.04, 0}, {0.98, 1 - 0.15625}, {1.02, 0.15625}};
  for (const Case& c : cases) {
    for (const double angle : {0.0, 1.0, 2.5, 4.0}) {
      EXPECT_TRUE(near(sample(r, at(c.r, angle), footprint).a, c.alpha, 1e-6))
          << c.r << " " << angle;
    }
  }
}

TEST(Pixel, EdgeSamplesOutsideTheDiscAreShadedAtTheLimb) {
  const Renderer r = rendererOf(neutralSettings(), assetsOf(coordinateMap()));
  const Pixel edge = sample(r, at(1.02), 10);
  // No point of the sphere lies under a sample at 1.02 radii, so it takes the shading of the limb
  // in the same direction, (1, 0, 0). Dividing by alpha undoes the premultiplication before the
  // colours are compared.
  const Rgb limb = r.surface({1, 0, 0}, 10);
  EXPECT_TRUE(near(edge.r / edge.a, limb.r, 1e-6));
  EXPECT_TRUE(near(edge.g / edge.a, limb.g, 1e-6));
}

// The comparison with an empty pixel is exact, so even a tiny remainder of glow, or colour left
// with zero alpha, fails.
TEST(Pixel, NothingFarOutsideWithoutGlowAndClouds) {
  for (const double event : {0.0, 1.0}) {
    for (const double output : {0.0, 1.0}) {
      Settings s = neutralSettings();
      s.event = event;
      s.output = output;
      const Renderer r = rendererOf(s, grey());
      for (const double distance : {1.5, 5.0, 40.0})
        EXPECT_EQ(sample(r, at(distance, 0.7)), Pixel{}) << distance;
    }
  }
}

TEST(Pixel, GlowAlphaStaysAtOrBelowOneHalfAndVanishesAtNewMoon) {
  Settings s = neutralSettings();
  s.halo = 1;
  s.brightness = 8;  // saturates the glow's alpha
  s.atmosphere = 0.5;
  s.phase = 0.3;
  const Renderer bright = rendererOf(s, grey());
  double highest = 0;
  for (double distance = 1.001; distance < 6; distance += 0.05) {
    for (double angle = 0; angle < 2 * pi; angle += 0.3)
      highest = std::max(highest, double{sample(bright, at(distance, angle)).a});
  }
  // Exact equality checks two things: the cap is never passed, and the bright setting does reach
  // it.
  EXPECT_EQ(highest, 0.5);

  // Its colour is the extinction, slightly warmed.
  s.brightness = 0;
  const Renderer dim = rendererOf(s, grey());
  // Brightness 0 does not switch the glow off; it keeps alpha below its cap. Ratios of channels
  // are compared because the unknown strength and alpha of the glow cancel out in them.
  const Pixel g = sample(dim, at(2));
  EXPECT_GT(g.a, 0);
  EXPECT_TRUE(near(g.r / g.b, 0.9 * dim.extinction.r / dim.extinction.b, 1e-6));
  EXPECT_TRUE(near(g.g / g.b, 0.94 * dim.extinction.g / dim.extinction.b, 1e-6));

  // The settings carry over from above, so the halo is still at 1 and the empty pixels come from
  // the missing light, not from a missing glow.
  s.phase = 0;
  s.earthshine = 0;
  const Renderer dark = rendererOf(s, grey());
  for (const double distance : {1.01, 1.5, 3.0}) EXPECT_EQ(sample(dark, at(distance, 2)), Pixel{});
}

// Progress 0.5 with offset 0 puts the centres of Sun and Moon together. The Sun's radius is in
// Moon radii, so 0.96 is hidden completely and 1.1 leaves a ring showing.
Settings solarEclipse(double sunRadius) {
  Settings s = neutralSettings();
  s.event = 2;
  s.eclipseProgress = 0.5;
  s.solarOffset = 0;
  s.sunRadius = sunRadius;
  s.corona = 1;
  return s;
}

TEST(Pixel, SolarTotalityShowsOnlyTheCorona) {
  const Renderer r = rendererOf(solarEclipse(0.96), grey());
  // The Moon's disc is black but opaque, so it hides whatever lies behind it.
  EXPECT_EQ(sample(r, at(0)), (Pixel{0, 0, 0, 1}));
  EXPECT_EQ(sample(r, at(0.9, 1)), (Pixel{0, 0, 0, 1}));
  for (double distance = 1.001; distance < 4; distance += 0.1) {
    for (double angle = 0; angle < 2 * pi; angle += 0.4) {
      const Pixel p = sample(r, at(distance, angle));
      EXPECT_GT(p.a, 0);
      EXPECT_LE(p.a, 0.7f);
      // No photosphere: the corona's colour alone.
      EXPECT_TRUE(near(p.r / p.b, 0.82, 1e-5)) << distance << " " << angle;
      // The corona has one colour, 0.82 : 0.9 : 1, at every strength. Photosphere light leaking
      // past the limb would shift these ratios.
      EXPECT_TRUE(near(p.g / p.b, 0.9, 1e-5)) << distance << " " << angle;
    }
  }
}

TEST(Pixel, AnnularEclipseLeavesARingOfPhotosphereAndAFaintCorona) {
  const Renderer annular = rendererOf(solarEclipse(1.1), grey());
  EXPECT_EQ(sample(annular, at(0)), (Pixel{0, 0, 0, 1}));
  // The sample at 1.05 Moon radii lies at 1.05 / 1.1 = 0.9545 Sun radii. Limb darkening leaves
  // 0.36 + 0.64 * sqrt(1 - 0.9112), about 0.551 of the light at the Sun's centre, so red is about
  // 1.45 * 0.551 = 0.80.
  const double rho = 1.05 / 1.1;
  const double sun = 0.36 + 0.64 * std::sqrt(1 - rho * rho);
  expectPixel(sample(annular, at(1.05, 0.5)),
              {static_cast<float>(1.45 * sun), static_cast<float>(1.3 * sun),
               static_cast<float>(1.02 * sun), 1},
              1e-6);

  // At the same place relative to the Sun (same distance in Sun radii and angle) the corona
  // of the annular alignment is 1.5 % of the total one, and so is a far-off total one's.
  const Renderer total = rendererOf(solarEclipse(0.96), grey());
  // Offset 1 moves the Sun's centre up by one Moon radius, which is why the off-axis sample below
  // adds 1 to its Y.
  Settings offset = solarEclipse(0.96);
  offset.solarOffset = 1;
  const Renderer far = rendererOf(offset, grey());
  // Both distances are beyond the photosphere and clear of the Moon in all three alignments, so
  // only the corona is measured. Blue alone is enough because the corona's colour ratios are
  // fixed.
  for (const double sunRadii : {1.6, 2.5}) {
    const double a = 0.8;
    const Pixel reference = sample(total, at(sunRadii * 0.96, a));
    const Pixel faint = sample(annular, at(sunRadii * 1.1, a));
    const Pixel offAxis =
        sample(far, moonPoint(sunRadii * 0.96 * std::cos(a), 1 + sunRadii * 0.96 * std::sin(a)));
    EXPECT_TRUE(near(faint.b / reference.b, 0.015, 1e-5)) << sunRadii;
    EXPECT_TRUE(near(offAxis.b / reference.b, 0.015, 1e-5)) << sunRadii;
  }
}

Settings cloudy() {
  Settings s = neutralSettings();
  s.clouds = 0.8;
  s.cloudScale = 2;
  s.cloudSpeed = 0.2;
  s.cloudSoftness = 0.3;
  s.output = 2;
  s.timeOfDay = 12;
  return s;
}

Renderer cloudyAt(double seconds) { return rendererOf(cloudy(), grey(), testFrame(seconds)); }

TEST(Pixel, CloudsDependOnPositionAndTimeAlone) {
  const Renderer now = cloudyAt(0);
  const Renderer again = cloudyAt(0);
  const Renderer later = cloudyAt(1);
  // One second moves the pattern by cloudSpeed·width/height noise units in X, which is
  // cloudSpeed·width/(3·cloudScale) canonical units.
  const double drift = 0.2 * 1600 / (3 * 2);
  // A uniform sky would pass the drift comparison too. Counting the samples that change by more
  // than 1e-3 proves that there is a pattern to move.
  int moved = 0;
  for (double x = 0; x < 600; x += 7.3) {
    for (const double y : {40.0, 180.0, 920.0}) {
      const Pixel p = now.pixel(x, y, fine, nullptr);
      EXPECT_EQ(p, again.pixel(x, y, fine, nullptr));
      // The drift is 0.2 * 1600 / 6 = 53.3 units, and what was at x + drift arrives at x one
      // second later. The largest x + drift is about 652, still left of the disc's edge at 675, so
      // neither sample touches the Moon.
      expectPixel(later.pixel(x, y, fine, nullptr), now.pixel(x + drift, y, fine, nullptr), 1e-6);
      if (!near(later.pixel(x, y, fine, nullptr).r, p.r, 1e-3)) ++moved;
    }
  }
  EXPECT_GT(moved, 10);
}

TEST(Pixel, CloudsVeilTheMoonNoDeeperThanEToTheMinusFour) {
  Settings s = cloudy();
  s.clouds = 1;
  s.cloudSoftness = 0.1;
  s.output = 1;
  const Renderer r = rendererOf(s, grey());
  double thinnest = 1;
  // The farthest corner lies at sqrt(0.9² + 0.4²) = 0.985 radii, inside the limb, so any alpha
  // below 1 is due to the clouds and not to the edge of the disc.
  for (double x = -0.9; x <= 0.9; x += 0.05) {
    for (double y = -0.4; y <= 0.4; y += 0.05) {
      const double alpha = sample(r, moonPoint(x, y)).a;
      // The bound is about 0.0183. The factor leaves room for alpha having been narrowed to float.
      EXPECT_GE(alpha, std::exp(-4.0) * (1 - 1e-6));
      thinnest = std::min(thinnest, alpha);
    }
  }
  // Guards against a pattern without any thick cloud, which would meet the lower bound trivially.
  EXPECT_LT(thinnest, 0.5);
}

TEST(Pixel, CloudsStayDefinedAtHugeAnimationTimes) {
  // The drift is cloudSpeed * seconds * width / height = 0.2 * 1e9 * 1e4, far beyond a 32-bit
  // lattice index, so this relies on the noise wrapping cleanly.
  Frame f{0, 0, 1e4, 1, 1, 1, 1, 1e9};  // a drift of 2·10^12 noise units
  Settings s = cloudy();
  s.centerY = 0.5;
  const Renderer r = rendererOf(s, grey(), f);
  for (const double x : {0.0, 2.5, 7000.0}) {
    const Pixel p = r.pixel(x, 0.3, 1e-3, nullptr);
    EXPECT_TRUE(std::isfinite(p.r) && std::isfinite(p.g) && std::isfinite(p.b));
    EXPECT_EQ(p.a, 1);
  }
}

// The sky fills whatever the disc, its edge, the glow and the clouds leave open, so opacity alone
// decides alpha. The distances take in the centre, the limb itself and points far outside.
TEST(Pixel, GeneratedSkyAlphaIsTheOpacity) {
  for (const double event : {0.0, 1.0, 2.0}) {
    for (const double clouds : {0.0, 0.6}) {
      Settings s = neutralSettings();
      s.event = event;
      s.clouds = clouds;
      s.halo = 0.5;
      s.output = 2;
      s.opacity = 0.7;
      const Renderer r = rendererOf(s, grey());
      for (const double distance : {0.0, 0.5, 1.0, 1.3, 3.0, 30.0}) {
        EXPECT_EQ(sample(r, at(distance, 0.4)).a, 0.7f)
            << event << " " << clouds << " " << distance;
      }
    }
  }
}

TEST(Pixel, GeneratedSkyIsAddedToTheMoonAndHiddenByTheEclipsedSun) {
  Settings s = neutralSettings();
  s.output = 2;
  s.opacity = 0.5;
  const Rgb sky{0.1, 0.2, 0.3};
  const Renderer moon = rendererOf(s, grey());
  // Three radii out there is neither Moon nor glow, so the result is the given sky times the
  // opacity: 0.1 * 0.5 = 0.05 in red.
  expectPixel(sample(moon, at(3), fine, &sky), {0.05f, 0.1f, 0.15f, 0.5f}, 1e-6);
  // The background depends on y alone here, so the value at x = 0 serves for the column through
  // the disc's centre.
  const Rgb below = moon.background(0, 0);
  expectPixel(moon.pixel(cx, 0, fine, nullptr),
              {static_cast<float>(below.r * 0.5), static_cast<float>(below.g * 0.5),
               static_cast<float>(below.b * 0.5), 0.5f},
              1e-6);
  const Rgb k = moon.surface({0, 0, 1}, fine);
  // The sky is added in full even where the Moon's coverage is 1, and opacity then scales the sum.
  expectPixel(sample(moon, at(0), fine, &sky),
              {static_cast<float>((k.r + 0.1) * 0.5), static_cast<float>((k.g + 0.2) * 0.5),
               static_cast<float>((k.b + 0.3) * 0.5), 0.5f},
              1e-6);

  Settings solar = solarEclipse(0.96);
  solar.output = 2;
  const Renderer eclipse = rendererOf(solar, grey());
  // In a solar eclipse the Moon's black disc covers the sky instead of having it added.
  EXPECT_EQ(sample(eclipse, at(0), fine, &sky), (Pixel{0, 0, 0, 1}));
  // The corona is taken from a render without a sky and then laid over it by hand, so each channel
  // gains (1 - alpha) of the sky. The point is 200 / 125 = 1.6 radii from the centre.
  const Pixel corona = rendererOf(solarEclipse(0.96), grey()).pixel(cx + 200, cy, fine, nullptr);
  expectPixel(sample(eclipse, at(200 / radius), fine, &sky),
              {static_cast<float>(corona.r + (1 - corona.a) * 0.1),
               static_cast<float>(corona.g + (1 - corona.a) * 0.2),
               static_cast<float>(corona.b + (1 - corona.a) * 0.3), 1},
              1e-6);
}

TEST(Pixel, BackgroundRunsFromHorizonAtTheBottomToZenithAtTheTop) {
  struct Case {
    double hour;
    Rgb horizon, zenith;
  };
  // Full day and deep night, where the twilight band has vanished (below 1e-9).
  const std::vector<Case> cases{
      {12, {0.29, 0.42, 0.55}, {0.042, 0.2, 0.48}},
      {0, {0.004, 0.009, 0.022}, {0.0007, 0.0015, 0.004}},
      {24, {0.004, 0.009, 0.022}, {0.0007, 0.0015, 0.004}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hour);
    Settings s = neutralSettings();
    s.timeOfDay = c.hour;
    const Renderer r = rendererOf(s, grey());
    // The frame runs from y = 0 to 1000; beyond it the end colours hold.
    for (const double y : {-300.0, 0.0}) expectNear(r.background(123, y), c.horizon, 1e-9);
    for (const double y : {1000.0, 5000.0}) expectNear(r.background(123, y), c.zenith, 1e-9);
    // Red must fall at each of ten steps up the frame, so a flat stretch or a reversal between the
    // two end colours fails as well.
    double previousRed = r.background(0, 0).r;
    for (double y = 100; y <= 1000; y += 100) {
      const double red = r.background(0, y).r;
      EXPECT_LT(red, previousRed) << y;
      previousRed = red;
    }
  }
}

TEST(Pixel, TwilightWarmsTheHorizonAlikeAtDawnAndDusk) {
  const auto skyAt = [](double hour) {
    Settings s = neutralSettings();
    s.timeOfDay = hour;
    return rendererOf(s, grey());
  };
  const Renderer dawn = skyAt(6);
  const Renderer dusk = skyAt(18);
  for (const double y : {0.0, 250.0, 1000.0}) {
    // Six o'clock and eighteen o'clock lie equally far from noon, so the whole gradient has to
    // match, not just its horizon.
    expectNear(dusk.background(0, y), dawn.background(0, y), 1e-12);
  }
  const Rgb horizon = dusk.background(0, 0);
  const Rgb zenith = dusk.background(0, 1000);
  // Day and night horizons are both bluer than red; only the band turns it red.
  EXPECT_GT(horizon.r, horizon.b);
  // The band lies near the horizon: at the top only the two zenith colours blend.
  EXPECT_GT(zenith.r, 0.0007);
  // The limits are the red of the night and noon zeniths from the test above; a twilight band
  // reaching the top could push the value out of this range.
  EXPECT_LT(zenith.r, 0.042);
}

TEST(Pixel, TheSkyGradeAppliesToTheWholeBackground) {
  Settings s = neutralSettings();
  s.timeOfDay = 17;
  const Renderer plain = rendererOf(s, grey());
  s.skyWarmth = 0.5;
  s.skyBrightness = 1;
  const Renderer graded = rendererOf(s, grey());
  for (const double y : {0.0, 500.0, 1000.0}) {
    // Grading the finished plain background must give the same as rendering with the grade set, so
    // it acts after the gradient and twilight are mixed.
    expectNear(graded.background(0, y), graded.gradeSky(plain.background(0, y)), 1e-12);
  }
  // One stop of sky brightness doubles; warmth raises red and lowers blue.
  s.skyWarmth = 0;
  expectNear(rendererOf(s, grey()).gradeSky({0.1, 0.2, 0.3}), {0.2, 0.4, 0.6}, 1e-15);
  const Rgb warm = graded.gradeSky({1, 1, 1});
  EXPECT_GT(warm.r, 2);
  EXPECT_LT(warm.b, 2);
}

TEST(Pixel, ManyThreadsShadeAsOne) {
  Settings s = cloudy();
  s.halo = 0.3;
  s.relief = 1;
  s.detail = 1.4;
  // One const renderer is shared by all the threads below, so shading must not leave state in it
  // that changes another sample.
  const Renderer r = rendererOf(s, assetsOf(coordinateMap()));
  constexpr int side = 48;
  const auto shade = [&](std::vector<Pixel>& out) {
    for (int row = 0; row < side; ++row) {
      for (int column = 0; column < side; ++column) {
        // The grid spans -160 to +169 units around the centre, so it covers the disc of radius
        // 125, its edge, the glow and some cloud.
        out[row * side + column] = r.pixel(cx - 160 + column * 7, cy - 160 + row * 7, 2, nullptr);
      }
    }
  };
  std::vector<Pixel> serial(side * side);
  shade(serial);
  // All buffers are sized before the threads start, so the references they hold stay valid and
  // each thread writes only to its own.
  std::vector<std::vector<Pixel>> results(6, std::vector<Pixel>(side * side));
  {
    // Leaving this block joins the threads, so the comparison below reads finished buffers. It is
    // exact, because the order of work may not change even one bit.
    std::vector<std::jthread> threads;
    for (auto& result : results) threads.emplace_back([&] { shade(result); });
  }
  for (const auto& result : results) EXPECT_EQ(result, serial);
}

}  // namespace
}  // namespace tavrin
