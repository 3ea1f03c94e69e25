#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "render/level_of_detail.h"
#include "render/renderer.h"
#include "render/scene.h"
#include "support/near.h"

namespace tavrin {
namespace {

using test::assetsOf;
using test::coordinateMap;
using test::expectNear;
using test::mapOf;
using test::near;
using test::neutralSettings;
using test::rendererOf;
using test::uniformMap;

constexpr double pi = std::numbers::pi;
constexpr double fine = 1e-6;  // a footprint far below one texel: level 0
constexpr double moonRadiusKm = 1737.4;

double luminanceOf(Rgb c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

Vector3 onSphere(double x, double y) { return {x, y, std::sqrt(1 - x * x - y * y)}; }

// New Moon lights the visible hemisphere by earthshine alone, (0.6·z + 0.4)·earthshine,
// so the surface colour K can be read back exactly.
Settings earthshineOnly() {
  Settings s = neutralSettings();
  s.phase = 0;
  s.earthshine = 0.2;
  return s;
}

TEST(Surface, MapCoordinatesOfTheOrientedSphere) {
  struct Case {
    Vector3 p;
    double longitude, latitude, roll;
    double u, v;
  };
  const double northRow = 0.5 / 32;
  const std::vector<Case> cases{
      {{0, 0, 1}, 0, 0, 0, 0.5, 0.5},   // disc centre
      {{1, 0, 0}, 0, 0, 0, 0.75, 0.5},  // right limb: longitude +90°
      {{-1, 0, 0}, 0, 0, 0, 0.25, 0.5},
      {{0, 1, 0}, 0, 0, 0, 0.5, northRow},  // north pole: the first row
      {{0, -1, 0}, 0, 0, 0, 0.5, 1 - northRow},
      {{0, 0, 1}, 90, 0, 0, 0.75, 0.5},           // surface yaw
      {{0, 0, 1}, 0, 30, 0, 0.5, 0.5 + 1.0 / 6},  // surface pitch
      {{0, -1, 0}, 0, 0, 90, 0.75, 0.5},          // roll turns longitude +90° to the bottom
  };
  for (const Case& c : cases) {
    Settings s = earthshineOnly();
    s.longitude = c.longitude;
    s.latitude = c.latitude;
    s.surfaceRoll = c.roll;
    const double light = (0.6 * c.p.z + 0.4) * 0.2;
    const Rgb k = rendererOf(s, assetsOf(coordinateMap())).surface(c.p, fine);
    EXPECT_TRUE(near(k.r / light, c.u, 1e-9))
        << c.p.x << " " << c.p.y << " " << c.longitude << c.latitude << c.roll;
    EXPECT_TRUE(near(k.g / light, c.v, 1e-9))
        << c.p.x << " " << c.p.y << " " << c.longitude << c.latitude << c.roll;
  }
}

TEST(Surface, LevelOfDetailCountsTexelsPerFootprint) {
  // 4096 texels around an equator of 2π·100 canonical units: at z = 1 a footprint of
  // 2π·100/4096·8 covers 8 texels.
  const double eightTexels = 2 * pi * 100 / 4096 * 8;
  EXPECT_TRUE(near(levelOfDetail(4096, eightTexels, 1, 100), 3, 1e-12));
  EXPECT_TRUE(near(levelOfDetail(4096, eightTexels, 0.5, 100), 4, 1e-12));  // foreshortened
  EXPECT_TRUE(near(levelOfDetail(4096, eightTexels, 0.0, 100),
                   levelOfDetail(4096, eightTexels, 0.12, 100), 0));
  EXPECT_EQ(levelOfDetail(4096, eightTexels / 64, 1, 100), 0);  // finer than a texel
  EXPECT_EQ(levelOfDetail(4096, 0, 1, 100), 0);
  EXPECT_EQ(levelOfDetail(4096, std::numeric_limits<double>::quiet_NaN(), 1, 100), 0);
  EXPECT_EQ(levelOfDetail(4096, 1, std::numeric_limits<double>::quiet_NaN(), 100), 0);
}

TEST(Surface, WideFootprintsSampleCoarserLevels) {
  // White only in the four texels around the map centre: 1 at level 0, their share 4/32 at 1×1.
  Map spot = mapOf(8, 4, [](int column, int row) {
    const float value = (column == 3 || column == 4) && (row == 1 || row == 2) ? 1.0f : 0.0f;
    return Texel{value, value, value};
  });
  spot.buildMips();
  const Renderer r = rendererOf(neutralSettings(), assetsOf(std::move(spot)));
  const Vector3 centre{0, 0, 1};
  expectNear(r.surface(centre, fine), {1, 1, 1}, 1e-12);
  expectNear(r.surface(centre, std::numeric_limits<double>::quiet_NaN()), {1, 1, 1}, 1e-12);
  expectNear(r.surface(centre, 1e6), {0.125, 0.125, 0.125}, 1e-6);
}

TEST(Surface, SaturationAndContrast) {
  const auto graded = [](Texel albedo, double saturation, double contrast) {
    Settings s = neutralSettings();
    s.saturation = saturation;
    s.contrast = contrast;
    return rendererOf(s, assetsOf(uniformMap(albedo))).surface({0, 0, 1}, fine);
  };
  const Texel albedo{0.5f, 0.25f, 0.125f};
  const double y = luminanceOf({0.5, 0.25, 0.125});
  expectNear(graded(albedo, 1, 1), {0.5, 0.25, 0.125}, 1e-12);
  expectNear(graded(albedo, 0, 1), {y, y, y}, 1e-12);  // grey: the luminance everywhere
  // Saturation scales each channel's distance from the luminance; blue would go negative
  // and stops at the floor.
  expectNear(graded(albedo, 2, 1), {1 - y, 0.5 - y, 1e-5}, 1e-12);
  expectNear(graded({0, 0, 0}, 0, 1), {1e-5, 1e-5, 1e-5}, 1e-12);

  // Contrast is a power about mid-grey: 0.18 stays, and the ratios to it are raised.
  for (const double contrast : {0.5, 2.0}) {
    SCOPED_TRACE(contrast);
    expectNear(graded({0.18f, 0.18f, 0.18f}, 1, contrast), {0.18, 0.18, 0.18}, 1e-7);
    const Rgb plain = graded(albedo, 1, 1);
    const Rgb raised = graded(albedo, 1, contrast);
    EXPECT_TRUE(near(raised.r / 0.18, std::pow(plain.r / 0.18, contrast), 1e-12));
    EXPECT_TRUE(near(raised.b / 0.18, std::pow(plain.b / 0.18, contrast), 1e-12));
  }
  EXPECT_GT(graded(albedo, 1, 2).r, 0.5);    // above mid-grey brightens
  EXPECT_LT(graded(albedo, 1, 2).b, 0.125);  // below it darkens
}

TEST(Surface, DetailMovesAwayFromTheRawNeighbourMeanAndClampsAtZero) {
  // On a uniform map the neighbours' mean is the raw albedo A, while grey saturation makes
  // the graded colour the luminance Y: K = Y + k·(Y − A), k = (detail − 1)·0.65.
  const Texel albedo{0.875f, 0.0625f, 0.0625f};
  const Rgb a{0.875, 0.0625, 0.0625};
  const double y = luminanceOf(a);
  struct Case {
    double detail;
    Rgb expected;
  };
  const std::vector<Case> cases{
      {0, {y - 0.65 * (y - a.r), y - 0.65 * (y - a.g), y - 0.65 * (y - a.b)}},
      {2, {0, y + 0.65 * (y - a.g), y + 0.65 * (y - a.b)}},  // red would go negative
      {1.5, {std::max(0.0, y + 0.325 * (y - a.r)), y + 0.325 * (y - a.g), y + 0.325 * (y - a.b)}},
  };
  for (const Case& c : cases) {
    Settings s = neutralSettings();
    s.saturation = 0;
    s.detail = c.detail;
    expectNear(rendererOf(s, assetsOf(uniformMap(albedo))).surface({0, 0, 1}, fine), c.expected,
               1e-12);
  }
}

TEST(Surface, FullMoonCentreIsTheGradedAlbedo) {
  Settings s = neutralSettings();
  s.earthshine = 0.2;  // no earthshine at full Moon
  s.atmosphere = 0.3;
  s.altitude = 20;
  s.warmth = 0.5;
  s.tint = -0.4;
  s.brightness = 1;
  const Renderer r = rendererOf(s, assetsOf(uniformMap({0.5f, 0.25f, 0.125f})));
  const Rgb g{r.extinction.r * r.warmthGain.r * r.tintGain.r,
              r.extinction.g * r.warmthGain.g * r.tintGain.g,
              r.extinction.b * r.warmthGain.b * r.tintGain.b};
  expectNear(r.surface({0, 0, 1}, fine), {0.5 * g.r * 2, 0.25 * g.g * 2, 0.125 * g.b * 2}, 1e-12);
}

// Heights in kilometres falling toward +longitude: 170.5 km per texel of a 64-wide map.
Map eastwardSlope() {
  return mapOf(64, 32, [](int column, int) {
    const auto h = static_cast<float>(-170.5 * column);
    return Texel{h, h, h};
  });
}
constexpr double eastSlope = -170.5 * 64 / (2 * pi * moonRadiusKm);  // km per km at the equator

// Direct light of the Lambert/Lommel–Seeliger mix at first quarter (surge 0.72).
double quarterLight(double incidence, double emission, double terminator) {
  return (0.12 * incidence + 0.88 * 2 * incidence / std::max(incidence + emission, 0.015)) *
         terminator * 0.72;
}

TEST(Surface, SoftTerminatorOnTheSmoothSphere) {
  Settings s = neutralSettings();
  s.phase = 0.25;  // Sun toward +x: a point's x is its Sun cosine
  s.earthshine = 0;
  const Renderer dark = rendererOf(s, assetsOf(uniformMap({0.5f, 0.5f, 0.5f})));
  s.earthshine = 0.2;
  const Renderer flat = rendererOf(s, assetsOf(uniformMap({0.5f, 0.5f, 0.5f})));
  const auto direct = [&](double sunCosine) {
    return dark.surface(onSphere(sunCosine, 0), fine).r;
  };

  // Past the terminator only earthshine lights the surface, the same amount on either side.
  for (const double sunCosine : {-0.3, -0.004, -0.002, 0.0}) EXPECT_EQ(direct(sunCosine), 0);
  const double earthshine = flat.surface(onSphere(-0.002, 0), fine).r;
  EXPECT_GT(earthshine, 0);
  EXPECT_TRUE(near(flat.surface(onSphere(0.002, 0), fine).r - direct(0.002), earthshine, 1e-6));

  // Direct light rises across the terminator, held back within its soft band: at 0.002 the
  // light falls short of half that at 0.004, which it nearly reaches beyond the band.
  double previous = 0;
  for (const double sunCosine : {0.001, 0.002, 0.003, 0.004, 0.01, 0.1}) {
    EXPECT_GT(direct(sunCosine), previous) << sunCosine;
    previous = direct(sunCosine);
  }
  EXPECT_LT(direct(0.002) / direct(0.004), 0.45);
  EXPECT_GT(direct(0.008) / direct(0.016), 0.5);

  // A slope facing the Sun lights the terminator line itself at half strength, but nothing
  // beyond it: relief never moves the terminator.
  s.relief = 1;
  s.earthshine = 0;
  const Renderer tilted = rendererOf(s, assetsOf(uniformMap({0.5f, 0.5f, 0.5f}), eastwardSlope()));
  const double norm = std::sqrt(1 + eastSlope * eastSlope);  // normal (−slope, 0, 1)/norm
  EXPECT_TRUE(near(tilted.surface({0, 0, 1}, fine).r,
                   0.5 * quarterLight(-eastSlope / norm, 1 / norm, 0.5), 1e-9));
  EXPECT_EQ(tilted.surface(onSphere(-0.004, 0), fine).r, 0);
  EXPECT_GT(tilted.surface(onSphere(-0.003, 0), fine).r, 0);
}

TEST(Surface, ReliefBendsTheNormalOnlyWhereHeightsChange) {
  // Flat heights under every surface angle, or zero relief over steep heights, shade as the
  // smooth sphere: the normal is turned into the map's frame and back unchanged.
  Settings s = neutralSettings();
  s.phase = 0.3;
  s.earthshine = 0.1;
  s.longitude = 40;
  s.latitude = -25;
  s.surfaceRoll = 70;
  const Renderer smooth = rendererOf(s, assetsOf(uniformMap({0.5f, 0.5f, 0.5f})));
  s.relief = 3;
  const Renderer flatHeights = rendererOf(s, assetsOf(uniformMap({0.5f, 0.5f, 0.5f})));
  s.relief = 0;
  const Renderer noRelief =
      rendererOf(s, assetsOf(uniformMap({0.5f, 0.5f, 0.5f}), eastwardSlope()));
  for (const Vector3 p :
       {onSphere(0, 0), onSphere(0.5, 0.3), onSphere(-0.2, -0.7), onSphere(0.9, 0.1)}) {
    expectNear(flatHeights.surface(p, fine), smooth.surface(p, fine), 1e-12);
    expectNear(noRelief.surface(p, fine), smooth.surface(p, fine), 1e-12);
  }
}

TEST(Surface, WithoutElevationHeightsAreSixTimesAlbedoLuminance) {
  const auto grey = [](int column, int row) {
    const auto g = static_cast<float>(0.1 + 30 * column / 64.0 + 10 * row / 32.0);
    return Texel{g, 0.9f * g, 0.8f * g};
  };
  const auto height = [&](int column, int row) {
    const Texel t = grey(column, row);
    const auto h = static_cast<float>(6 * luminanceOf({t.r, t.g, t.b}));
    return Texel{h, h, h};
  };
  Settings s = neutralSettings();
  s.phase = 0.3;
  s.relief = 2;
  s.longitude = 10;
  const Renderer fromAlbedo = rendererOf(s, assetsOf(mapOf(64, 32, grey)));
  const Renderer fromHeights = rendererOf(s, assetsOf(mapOf(64, 32, grey), mapOf(64, 32, height)));
  s.relief = 0;
  const Renderer smooth = rendererOf(s, assetsOf(mapOf(64, 32, grey)));
  for (const Vector3 p : {onSphere(0.3, 0.2), onSphere(0.6, -0.4)}) {
    expectNear(fromAlbedo.surface(p, fine), fromHeights.surface(p, fine), 1e-6);
    EXPECT_FALSE(near(fromAlbedo.surface(p, fine).r, smooth.surface(p, fine).r, 1e-3));
  }
}

TEST(Surface, LunarEclipseShadow) {
  const Texel albedo{0.5f, 0.25f, 0.125f};
  const Rgb k{0.5, 0.25, 0.125};
  Settings s = neutralSettings();
  s.event = 1;
  s.bloodBrightness = 0.4;
  s.shadowOffset = 0;
  s.eclipseProgress = 0.5;

  // On the shadow axis only the refracted light remains: 0.4 · 0.65 · K ⊙ U.
  s.bloodRedness = 1;
  expectNear(rendererOf(s, assetsOf(uniformMap(albedo))).surface({0, 0, 1}, fine),
             {0.26 * k.r, 0.26 * k.g * 0.075, 0.26 * k.b * 0.015}, 1e-12);
  s.bloodRedness = 0;
  expectNear(rendererOf(s, assetsOf(uniformMap(albedo))).surface({0, 0, 1}, fine),
             {0.26 * k.r * 0.65, 0.26 * k.g * 0.32, 0.26 * k.b * 0.17}, 1e-12);

  // In the penumbra: radius 1, width 0.5, d = 0.9.
  s.bloodRedness = 0.5;
  s.shadowRadius = 1;
  s.penumbra = 0.5;
  const Vector3 p = onSphere(0.9, 0);
  const double a = (0.9 - (1 - 0.35 * 0.5)) / (1.35 * 0.5);
  const double sunlit = (3 - 2 * a) * a * a;
  const double glow = 0.4 * (1.25 - 0.6 * 0.1) * (0.7 + 0.3 * p.z);
  const Rgb u{0.5 * 1 + 0.5 * 0.65, 0.5 * 0.075 + 0.5 * 0.32, 0.5 * 0.015 + 0.5 * 0.17};
  const double light = 0.12 * p.z + 0.88;  // full Moon: incidence = emission = z
  expectNear(rendererOf(s, assetsOf(uniformMap(albedo))).surface(p, fine),
             {sunlit * light * k.r + (1 - sunlit) * glow * k.r * u.r,
              sunlit * light * k.g + (1 - sunlit) * glow * k.g * u.g,
              sunlit * light * k.b + (1 - sunlit) * glow * k.b * u.b},
             1e-12);

  // Before first contact and after last the Moon is a plain full Moon.
  Settings moon = neutralSettings();
  const Renderer full = rendererOf(moon, assetsOf(coordinateMap()));
  for (const double progress : {0.0, 1.0}) {
    s.eclipseProgress = progress;
    s.shadowRadius = 2.5;
    s.penumbra = 1;
    const Renderer unshaded = rendererOf(s, assetsOf(coordinateMap()));
    for (const Vector3 q : {onSphere(0, 0), onSphere(0.95, 0.1), onSphere(-0.95, -0.2)}) {
      EXPECT_EQ(unshaded.surface(q, fine), full.surface(q, fine)) << progress;
    }
  }
}

// Debug builds stop on a shaded point off the visible unit hemisphere.
TEST(SurfaceDeathTest, PointsOffTheVisibleHemisphereStopDebugBuilds) {
#ifdef NDEBUG
  GTEST_SKIP() << "assertions are compiled out";
#else
  const Renderer r = rendererOf(neutralSettings(), assetsOf(uniformMap({0.5f, 0.5f, 0.5f})));
  EXPECT_DEATH(r.surface({0, 0, 1.01}, fine), "");
  EXPECT_DEATH(r.surface({0, 0, -1}, fine), "");
#endif
}

}  // namespace
}  // namespace tavrin
