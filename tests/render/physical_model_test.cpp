// The physical rendering model on synthetic height models: a smooth sphere with one cone or
// crater of known size, centred on a texel near the disc centre.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <utility>

#include "assets/horizon_map.h"
#include "render/renderer.h"
#include "render/scene.h"

namespace tavrin {
namespace {

using test::mapOf;
using test::neutralSettings;
using test::rendererOf;
using test::uniformMap;

constexpr double pi = std::numbers::pi;
constexpr double moonRadiusKm = 1737.4;
constexpr double fine = 1e-6;  // a footprint far below one texel
constexpr int gridWidth = 1440;
constexpr int gridHeight = 720;
constexpr double texelKm = 2 * pi * moonRadiusKm / gridWidth;  // along the equator
// The feature's centre: a texel centre just south-east of the disc centre.
constexpr int centreColumn = gridWidth / 2;
constexpr int centreRow = gridHeight / 2;
constexpr double centreLongitude = ((centreColumn + 0.5) / gridWidth - 0.5) * 2 * pi;
constexpr double centreLatitude = (0.5 - (centreRow + 0.5) / gridHeight) * pi;

double degrees(double radians) { return radians * 180 / pi; }
double radians(double degrees) { return degrees * pi / 180; }

// Great-circle distance in km between two points of the sphere.
double kmBetween(double lon1, double lat1, double lon2, double lat2) {
  const double c =
      std::sin(lat1) * std::sin(lat2) + std::cos(lat1) * std::cos(lat2) * std::cos(lon2 - lon1);
  return moonRadiusKm * std::acos(std::clamp(c, -1.0, 1.0));
}

// The maps of a sphere whose heights depend on the distance from the feature's centre, at
// the given longitude and latitude (radians).
std::shared_ptr<const Assets> featureMaps(const std::function<double(double km)>& profile,
                                          double longitude = centreLongitude,
                                          double latitude = centreLatitude) {
  auto maps = std::make_shared<Assets>();
  maps->albedo = uniformMap({0.2f, 0.2f, 0.2f});
  maps->elevation = mapOf(gridWidth, gridHeight, [&](int column, int row) {
    const double lon = ((column + 0.5) / gridWidth - 0.5) * 2 * pi;
    const double lat = (0.5 - (row + 0.5) / gridHeight) * pi;
    const auto h = static_cast<float>(profile(kmBetween(longitude, latitude, lon, lat)));
    return Texel{h, h, h};
  });
  maps->hasElevation = true;
  return maps;
}

// A cone of height h km and base radius r km.
std::function<double(double)> cone(double h, double r) {
  return [h, r](double km) { return h * std::max(1.0 - km / r, 0.0); };
}

// The point of the visible hemisphere on the feature's row, `east` km east of its centre
// (with zero librations Moon space is the map's frame).
Vector3 eastOfCentre(double east) {
  const double lon = centreLongitude + east / (moonRadiusKm * std::cos(centreLatitude));
  return {std::cos(centreLatitude) * std::sin(lon), std::sin(centreLatitude),
          std::cos(centreLatitude) * std::cos(lon)};
}

// The Sun in the east of the equatorial plane, `elevation` degrees above the horizon of the
// feature's centre.
Settings sunAtCentre(double elevation, double relief, double model) {
  Settings s = neutralSettings();
  s.phase = (90 + elevation - degrees(centreLongitude)) / 360;
  s.relief = relief;
  s.renderModel = model;
  return s;
}

// Sunlight at a point in the physical model over the standard model's: the share of the Sun
// the heights let through, where the sphere itself is lit (the shading normals are the same).
struct Shadow {
  Renderer physical;
  Renderer standard;

  double at(Vector3 p) const {
    const double lit = luminance(standard.surface(p, fine));
    return lit > 0 ? luminance(physical.surface(p, fine)) / lit : 0.0;
  }
};

Shadow shadowOf(const std::shared_ptr<const Assets>& maps, double elevation, double relief) {
  return {rendererOf(sunAtCentre(elevation, relief, 1), maps),
          rendererOf(sunAtCentre(elevation, relief, 0), maps)};
}

TEST(PhysicalModel, AConesShadowIsHOverTanEOnTheCurvedSphere) {
  // e is the Sun's elevation at the middle of the shadow, whose ground is the chord the flat
  // h / tan(e) measures along; the cone's flanks are steeper than the Sun at every e.
  for (const double e : {2.0, 5.0, 10.0, 20.0, 30.0}) {
    const double flat = 4 * texelKm;  // the expected shadow at relief 1
    const double h = flat * std::tan(radians(e));
    const auto maps = featureMaps(cone(h, 0.7 * flat));
    for (const double relief : {1.0, 2.0}) {
      SCOPED_TRACE(testing::Message() << "e " << e << "°, relief " << relief);
      const double expected = relief * h / std::tan(radians(e));
      const Shadow shadow = shadowOf(maps, e + degrees(expected / (2 * moonRadiusKm)), relief);
      // The shadow falls west; its end is where half the Sun shows again.
      double end = 0.7 * flat;
      while (end < 3 * expected && shadow.at(eastOfCentre(-end)) < 0.5) end += 0.02 * texelKm;
      EXPECT_NEAR(end, expected, texelKm);
    }
  }
}

TEST(PhysicalModel, APeakBeyondTheTerminatorIsLitExactlyWhenItSeesTheSun) {
  // A point on the sunward flank of a lone cone, at height h·relief over the sphere, sees the
  // Sun down to the dip of its horizon, acos(R / (R + h·relief)) below the tangent plane.
  const double flank = 2 * texelKm;
  const auto maps = featureMaps(cone(4, 40));
  const double h = 4 * (1 - flank / 40);
  const double east = flank * std::cos(centreLatitude);
  for (const double relief : {1.0, 2.0}) {
    const double dip = degrees(std::acos(moonRadiusKm / (moonRadiusKm + relief * h)));
    for (const double margin : {0.6, -0.6}) {
      SCOPED_TRACE(testing::Message()
                   << "relief " << relief << ", Sun " << margin << "° from the dip");
      // The Sun's elevation at the point itself, which lies `east` km nearer it.
      const double atPoint = -dip + margin;
      const Settings s = sunAtCentre(atPoint - degrees(east / moonRadiusKm), relief, 1);
      const Renderer physical = rendererOf(s, maps);
      const Vector3 p = eastOfCentre(flank);
      const double light = luminance(physical.surface(p, fine));
      if (margin > 0) {
        EXPECT_GT(light, 0.005);
      } else {
        EXPECT_EQ(light, 0);
      }
      // The standard model leaves the night side dark.
      Settings standard = s;
      standard.renderModel = 0;
      EXPECT_EQ(luminance(rendererOf(standard, maps).surface(p, fine)), 0);
    }
  }
}

TEST(PhysicalModel, ACraterFloorIsDarkUpToItsSunwardRim) {
  // A floor 4 km deep within 2 texels of the centre, walls up to a rim 1 km high at 3.5,
  // falling to the plain at 5; the Sun low enough in the east for the rim's shadow to reach
  // across the floor.
  const auto maps = featureMaps([](double km) {
    const double t = km / texelKm;
    if (t < 2) return -4.0;
    if (t < 3.5) return -4.0 + 5 * (t - 2) / 1.5;
    return std::max(1.0 - (t - 3.5) / 1.5, 0.0);
  });
  struct Case {
    double elevation;
    double relief;
  };
  for (const Case c : {Case{1.5, 1}, Case{3, 1}, Case{6, 2}}) {
    SCOPED_TRACE(testing::Message() << "e " << c.elevation << "°, relief " << c.relief);
    const Shadow shadow = shadowOf(maps, c.elevation, c.relief);
    // Dark from the western edge of the floor up to the crest of the eastern rim, lit from
    // half a texel past the crest on (where the normals, differences across two texels, face the
    // Sun). The physical model reads the heights through the smooth kernel, which rounds the
    // foot of the outer wall, so its normals there face the low Sun a little less than the
    // standard model's bilinear ones: lit is most of the standard model's light.
    for (double t = -2; t <= 3; t += 0.25) {
      EXPECT_LT(shadow.at(eastOfCentre(t * texelKm)), 0.01) << t;
    }
    for (double t = 4.5; t <= 6; t += 0.25) {
      EXPECT_GT(shadow.at(eastOfCentre(t * texelKm)), 0.75) << t;
    }
  }
}

TEST(PhysicalModel, WithoutReliefTheSphereIsLitUpToItsTerminator) {
  const auto maps = featureMaps(cone(4, 40));
  for (const double e : {-0.3, 0.3}) {
    const Shadow shadow = shadowOf(maps, e, 0);
    EXPECT_EQ(luminance(shadow.physical.surface(eastOfCentre(0), fine)) > 0, e > 0) << e;
  }
}

TEST(PhysicalModel, TheLimbRisesWithTheMountainOnIt) {
  // A plateau on the equator at longitude 90°, the right limb at zero librations, on a disc
  // of radius 450 at (800, 500); the silhouette crosses half cover at R + relief × h.
  constexpr double discRadius = 450;
  for (const double h : {3.0, 8.0}) {
    const auto maps = featureMaps(
        [h](double km) { return h * std::clamp(2.0 - km / (3 * texelKm), 0.0, 1.0); }, pi / 2, 0.0);
    for (const double relief : {0.0, 1.0, 2.0, 3.0}) {
      for (const double model : {0.0, 1.0}) {
        SCOPED_TRACE(testing::Message()
                     << "h " << h << " km, relief " << relief << ", model " << model);
        Settings s = sunAtCentre(30, relief, model);
        s.diameter = 0.9;
        const Renderer r = rendererOf(s, maps);
        double x = 800 + discRadius - 5;
        while (x < 800 + discRadius + 40 && r.pixel(x, 500, 1, nullptr).a > 0.5) x += 0.01;
        const double expected = discRadius * (1 + model * relief * h / moonRadiusKm);
        EXPECT_NEAR(x - 800, expected, 0.5);
        // Nothing the silhouette covers is taken for sky.
        EXPECT_GE(r.reach(1), expected + 0.5 - 1e-4);
      }
    }
  }
}

}  // namespace
}  // namespace tavrin
