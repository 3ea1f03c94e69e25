/*
 * Checks the values a Renderer derives once in its constructor from the settings, the frame and
 * the maps: rotation, phase, Sun direction, disc geometry, daylight, extinction and colour gains.
 * Each test changes a few neutral settings, builds a renderer and reads its public members;
 * nothing is rendered. The last tests cover what the constructor keeps, the order in which it
 * refuses bad input, and the release of the shared maps.
 */
#include "render/renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/scene.h"
#include "support/near.h"

namespace tavrin {
namespace {

using test::assetsOf;
using test::expectNear;
using test::near;
using test::neutralSettings;
using test::rendererOf;
using test::testFrame;
using test::uniformMap;

constexpr double pi = std::numbers::pi;
constexpr double tol = 1e-12;

// The uniform grey map only satisfies the constructor's check for a surface map. The time reaches
// the renderer through the frame, where the animated settings read it.
Renderer rendererAt(const Settings& s, double seconds = 0) {
  return rendererOf(s, assetsOf(uniformMap({0.5f, 0.5f, 0.5f})), testFrame(seconds));
}

// The angle is the clamped rotation plus speed · (seconds − start), brought to within half a turn
// of zero: 350 + 20 = 370 becomes 10. Clamping comes first, since 4000 itself would leave 40 where
// 3600 leaves 0.
TEST(RendererSetup, EffectiveRotationIsTheIeeeRemainderOfTheAnimatedAngle) {
  struct Case {
    double rotation, speed, seconds, start, expected;
  };
  const std::vector<Case> cases{
      {170, 20, 1, 0, -170},  // 190 wraps to −170, not 190
      {350, 20, 1, 0, 10},
      {10, -20, 3, 2, -10},  // one second after the animation start
      {4000, 0, 0, 0, 0},    // clamped to 3600 first
  };
  for (const Case& c : cases) {
    Settings s = neutralSettings();
    s.rotation = c.rotation;
    s.rotationSpeed = c.speed;
    s.animationStart = c.start;
    const Renderer r = rendererAt(s, c.seconds);
    // The renderer's own copy of the settings holds the effective angle, no longer the rotation
    // that was passed in.
    EXPECT_TRUE(near(r.settings.rotation, c.expected, tol)) << c.rotation;
    EXPECT_TRUE(near(r.rotationCos, std::cos(c.expected * pi / 180), tol));
    EXPECT_TRUE(near(r.rotationSin, std::sin(c.expected * pi / 180), tol));
  }
}

TEST(RendererSetup, PhaseRunsWithItsSpeedInBothDirectionsAndWraps) {
  struct Case {
    double phase, speed, seconds, expected;
  };
  const std::vector<Case> cases{
      {0.9, 0.25, 1, 0.15},
      {0.9, -0.25, 1, 0.65},
      {0.25, 0, 100, 0.25},
      {0.5, 1, 0.5, 0.0},  // 1.0 wraps to the start of the cycle
  };
  for (const Case& c : cases) {
    Settings s = neutralSettings();
    s.phase = c.phase;
    s.phaseSpeed = c.speed;
    const Renderer r = rendererAt(s, c.seconds);
    EXPECT_TRUE(near(r.phaseAngle, 2 * pi * c.expected, 1e-12)) << c.phase << " " << c.speed;
    // The lit fraction follows from the phase angle alone: 0 at new, 0.5 at the quarters, 1 at
    // full.
    EXPECT_TRUE(near(r.litFraction, (1 - std::cos(2 * pi * c.expected)) / 2, 1e-12));
  }
}

TEST(RendererSetup, SunDirectionFollowsPhaseAndOrientation) {
  struct Case {
    double phase, orientation;
    // A unit vector towards the Sun, with x to the right, y up and z towards the viewer.
    Vector3 sun;
  };
  const std::vector<Case> cases{
      {0, 0, {0, 0, -1}},      // new: behind the Moon
      {0.5, 0, {0, 0, 1}},     // full: behind the viewer
      {0.25, 0, {1, 0, 0}},    // first quarter: to the right
      {0.25, 90, {0, -1, 0}},  // the bright limb turned clockwise to the bottom
      {0.75, 0, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    Settings s = neutralSettings();
    s.phase = c.phase;
    s.phaseOrientation = c.orientation;
    // A tolerance is needed even for these whole numbers, because the cosine of a rounded quarter
    // turn is about 6e-17, not 0.
    expectNear(rendererAt(s).sunDirection, c.sun, tol);
  }
}

TEST(RendererSetup, EclipsesOverrideThePhase) {
  // Without an event the phase at 2 seconds would be 0.2 + 0.3 · 2 = 0.8, with the Sun well off
  // the viewing axis, so any influence of phase or orientation would show.
  Settings s = neutralSettings();
  s.phase = 0.2;
  s.phaseSpeed = 0.3;
  s.phaseOrientation = 40;
  s.earthshine = 0.1;

  s.event = 1;
  const Renderer lunar = rendererAt(s, 2);
  expectNear(lunar.sunDirection, {0, 0, 1}, tol);
  EXPECT_EQ(lunar.earthshineLevel, 0);
  EXPECT_EQ(lunar.litFraction, 1);
  EXPECT_EQ(lunar.oppositionSurge, 1);

  // Only the event changes. A solar eclipse counts as new Moon, so the dark side gets the whole
  // earthshine setting and the surge falls to its lower value.
  s.event = 2;
  const Renderer solar = rendererAt(s, 2);
  expectNear(solar.sunDirection, {0, 0, -1}, tol);
  EXPECT_EQ(solar.litFraction, 0);
  EXPECT_TRUE(near(solar.earthshineLevel, 0.1, tol));
  EXPECT_TRUE(near(solar.oppositionSurge, 0.72, tol));
}

TEST(RendererSetup, SurgeAndEarthshineAtFirstQuarter) {
  Settings s = neutralSettings();
  s.phase = 0.25;
  s.earthshine = 0.1;
  const Renderer r = rendererAt(s);
  EXPECT_TRUE(near(r.oppositionSurge, 0.72, tol));
  // Earthshine scales with the unlit fraction to the power 1.3: half the disc is dark, which
  // leaves about 0.041 of the 0.1 set.
  EXPECT_TRUE(near(r.earthshineLevel, 0.1 * std::pow(0.5, 1.3), 1e-12));
  EXPECT_TRUE(near(r.litFraction, 0.5, tol));
}

// The factor falls from 1 at either end of the eclipse to 0.06 in the middle; at progress 0.25 it
// is halfway, (1 + 0.06) / 2 = 0.53. Without an event, or in a solar eclipse, it stays at 1.
TEST(RendererSetup, GlowDimsOnlyNearMaximumLunarEclipse) {
  struct Case {
    double event, progress, expected;
  };
  const std::vector<Case> cases{
      {1, 0.5, 0.06}, {1, 0, 1}, {1, 1, 1}, {1, 0.25, 0.53}, {0, 0.5, 1}, {2, 0.5, 1},
  };
  for (const Case& c : cases) {
    Settings s = neutralSettings();
    s.event = c.event;
    s.eclipseProgress = c.progress;
    EXPECT_TRUE(near(rendererAt(s).eclipseGlowFactor, c.expected, tol))
        << c.event << " " << c.progress;
  }
}

TEST(RendererSetup, DiscPlacementAndSizing) {
  Settings s = neutralSettings();
  s.centerX = 0.25;
  s.centerY = 0.75;
  s.diameter = 0.1;
  // The centre is the frame's origin plus a share of its size: −100 + 0.25 · 1600 = 300 and 50 +
  // 0.75 · 1000 = 800. The radius is half the diameter's share of the height. The uneven scales,
  // aspect and negative time must not affect any of them.
  const Frame f{-100, 50, 1600, 1000, 0.5, 0.5, 2, -3};
  const Renderer manual(s, f, assetsOf(uniformMap({0.5f, 0.5f, 0.5f})));
  EXPECT_DOUBLE_EQ(manual.discX, 300);
  EXPECT_DOUBLE_EQ(manual.discY, 800);
  EXPECT_DOUBLE_EQ(manual.discRadius, 50);

  s.sizing = 1;
  s.angularDiameter = 1.5;
  s.verticalFov = 1.5;
  EXPECT_TRUE(near(Renderer(s, f, manual.assets).discRadius, 500, tol));  // D = 1

  s.verticalFov = 18;
  s.angularDiameter = 0.518;
  // Angular sizing takes the ratio of the half-angle tangents as the diameter: about 0.0285 of the
  // height, a radius near 14.3. Equal angles, as above, fill the height exactly.
  const double d = std::tan(0.518 * pi / 180 * 0.5) / std::tan(18 * pi / 180 * 0.5);
  EXPECT_TRUE(near(Renderer(s, f, manual.assets).discRadius, 1000 * d * 0.5, tol));

  s.sizing = 0;
  s.diameter = 0;  // validated up to the smallest diameter
  EXPECT_TRUE(near(Renderer(s, f, manual.assets).discRadius, 1000 * 0.005 * 0.5, tol));
}

TEST(RendererSetup, DaylightAndTwilightFollowTheTimeOfDay) {
  const auto at = [](double hour) {
    Settings s = neutralSettings();
    s.timeOfDay = hour;
    return rendererAt(s);
  };
  // Exact comparison is intended: daylight reaches its limits at noon and midnight rather than
  // merely approaching them.
  EXPECT_EQ(at(12).daylight, 1);
  EXPECT_EQ(at(0).daylight, 0);
  EXPECT_EQ(at(24).daylight, 0);
  // With the Sun on the horizon the sky is still mostly night, and twilight is at its height.
  EXPECT_GT(at(6).daylight, 0);
  EXPECT_LT(at(6).daylight, 0.5);
  EXPECT_GT(at(6).twilight, 0.99);
  EXPECT_LT(at(12).twilight, 1e-8);
  EXPECT_LT(at(0).twilight, 1e-8);
  // Mirrored about noon; daylight grows all morning, twilight peaks around sunrise.
  for (double hour = 0; hour <= 12; hour += 0.5) {
    SCOPED_TRACE(hour);
    const Renderer morning = at(hour);
    const Renderer evening = at(24 - hour);
    EXPECT_TRUE(near(morning.daylight, evening.daylight, 1e-12));
    EXPECT_TRUE(near(morning.twilight, evening.twilight, 1e-12));
    // Hour 0 has no earlier step to compare with. Equality is allowed because daylight may stay
    // flat at its limits.
    if (hour > 0) {
      EXPECT_GE(morning.daylight, at(hour - 0.5).daylight);
    }
    // The peak cannot be less than itself. Steps of 0.5 are exact in binary, so the loop meets 6
    // exactly.
    if (hour != 6) {
      EXPECT_LT(morning.twilight, at(6).twilight);
    }
  }
}

TEST(RendererSetup, ExtinctionFromAirMassAndHaze) {
  const auto extinction = [](double altitude, double atmosphere) {
    Settings s = neutralSettings();
    s.altitude = altitude;
    s.atmosphere = atmosphere;
    return rendererAt(s).extinction;
  };
  // Transmission is exp(−air mass · coefficient · haze), so the logarithm of red, with its
  // coefficient of 0.055, gives back the air mass.
  const double airMass = -std::log(extinction(90, 1).r) / 0.055;
  EXPECT_TRUE(near(airMass, 0.99971199185583, 1e-10));  // Kasten–Young at the zenith

  EXPECT_EQ(extinction(5, 0), (Rgb{1, 1, 1}));
  // Twice the haze passes the light twice: the transmission squares.
  const Rgb half = extinction(30, 0.5);
  expectNear(extinction(30, 1), {half.r * half.r, half.g * half.g, half.b * half.b}, 1e-12);

  const Rgb low = extinction(5, 0.5);
  EXPECT_LT(low.b, low.g);  // blue dims first near the horizon
  EXPECT_LT(low.g, low.r);
  EXPECT_LT(low.r, half.r);  // and more air lies before a low Moon
}

TEST(RendererSetup, ExposuresAndColourGains) {
  Settings s = neutralSettings();
  s.brightness = 1.5;
  s.skyBrightness = -2;
  s.skyWarmth = 1;
  s.warmth = -1;
  s.tint = 1;
  const Renderer r = rendererAt(s);
  // Both exposures are in stops: 2 to the power 1.5 is about 2.83, and −2 stops give 0.25.
  EXPECT_TRUE(near(r.exposure, std::pow(2, 1.5), tol));
  EXPECT_TRUE(near(r.skyExposure, 0.25, tol));
  expectNear(r.skyWarmthGain, {std::exp(0.35), std::exp(-0.05), std::exp(-0.45)}, tol);
  // Negative warmth cools: red falls to about 0.80 and blue rises to about 1.43. The sky's gains
  // use other coefficients.
  expectNear(r.warmthGain, {std::exp(-0.22), std::exp(0.025), std::exp(0.36)}, tol);
  expectNear(r.tintGain, {std::exp(0.08), std::exp(-0.16), std::exp(0.08)}, tol);  // magenta
}

TEST(RendererSetup, KeepsTheValidatedSettingsTheFrameAndAShareOfTheMaps) {
  Settings s = neutralSettings();
  s.phase = 1.7;
  s.quality = 1.5;
  const Frame f{-10, -20, 300, 200, 0.5, 0.25, 1.5, -7};
  const auto maps = assetsOf(uniformMap({0.5f, 0.5f, 0.5f}));
  {
    const Renderer r(s, f, maps);
    // Phase is clamped to its range, while quality is rounded to a whole step.
    EXPECT_EQ(r.settings.phase, 1);
    EXPECT_EQ(r.settings.quality, 2);
    EXPECT_EQ(r.frame, f);
    EXPECT_EQ(r.assets, maps);
    // One share belongs to this test and one to the renderer, which gives its share back at the
    // end of the block.
    EXPECT_EQ(maps.use_count(), 2);
  }
  EXPECT_EQ(maps.use_count(), 1);
}

TEST(RendererSetup, RefusesBadInputsInOrder) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const auto good = assetsOf(uniformMap({0.5f, 0.5f, 0.5f}));
  Settings nonfinite = neutralSettings();
  nonfinite.opacity = nan;
  Frame badValue = testFrame();
  badValue.seconds = nan;
  Frame badGeometry = testFrame();
  badGeometry.pixelAspect = 0;
  // An out-of-range value and a bad geometry together show that values are checked first. The
  // limit lies between this 2e10 and the 1e10 accepted at the end.
  Frame both = badGeometry;
  both.left = 2e10;
  Frame infiniteHeight = testFrame();
  infiniteHeight.height = inf;
  Frame negativeWidth = testFrame();
  negativeWidth.width = -1;
  Frame zeroScale = testFrame();
  zeroScale.renderScaleY = 0;
  Map malformed = uniformMap({0.5f, 0.5f, 0.5f});
  malformed.width = 16;  // more columns than texels

  struct Case {
    Settings settings;
    Frame frame;
    std::shared_ptr<const Assets> maps;
    std::string message;
  };
  // The order is controls, maps, frame values, frame geometry. The first case fails at every stage
  // and must name the control.
  const std::vector<Case> cases{
      {nonfinite, both, nullptr, "Nonfinite control: opacity"},
      {neutralSettings(), both, nullptr, "Missing lunar surface map"},
      {neutralSettings(), badValue, assetsOf(Map{}), "Missing lunar surface map"},
      {neutralSettings(), testFrame(), assetsOf(std::move(malformed)), "Missing lunar surface map"},
      {neutralSettings(), both, good, "Invalid frame"},
      {neutralSettings(), badValue, good, "Invalid frame"},
      {neutralSettings(), infiniteHeight, good, "Invalid frame"},
      {neutralSettings(), badGeometry, good, "Invalid frame geometry"},
      {neutralSettings(), negativeWidth, good, "Invalid frame geometry"},
      {neutralSettings(), zeroScale, good, "Invalid frame geometry"},
  };
  for (const Case& c : cases) {
    try {
      const Renderer r(c.settings, c.frame, c.maps);
      ADD_FAILURE() << "accepted; expected " << c.message;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // Origin and time may be negative, unlike the sizes, scales and aspect.
  const Frame negativeOrigin{-1e10, -5, 10, 10, 1, 1, 1, -1e10};
  EXPECT_NO_THROW(Renderer(neutralSettings(), negativeOrigin, good));
}

TEST(RendererSetup, AFailedConstructionReleasesItsShareOfTheMaps) {
  const auto maps = assetsOf(uniformMap({0.5f, 0.5f, 0.5f}));
  Frame bad = testFrame();
  bad.height = 0;
  // The height is checked after the maps. When a constructor throws, the members already built are
  // destroyed, though the destructor itself does not run.
  EXPECT_THROW(Renderer(neutralSettings(), bad, maps), std::invalid_argument);
  EXPECT_EQ(maps.use_count(), 1);
}

}  // namespace
}  // namespace tavrin
