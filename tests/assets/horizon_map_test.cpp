#include "assets/horizon_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "assets/assets.h"

namespace tavrin {
namespace {

constexpr double pi = std::numbers::pi;

Map heightsOf(int width, int height, float km) {
  Map map;
  map.width = width;
  map.height = height;
  map.texels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                    Texel{km, km, km});
  return map;
}

TEST(HorizonMap, TheSmoothSphereSeesJustBelowItsTangentPlaneEverywhere) {
  // Constant heights: the nearest step of every ray, one texel away, is where the sphere has
  // dropped least, d / 2R below the plane; the poles and the seam of the map included.
  Assets maps;
  maps.albedo = heightsOf(8, 4, 0.2f);
  maps.elevation = heightsOf(720, 360, 1.5f);
  maps.hasElevation = true;
  const HorizonMap horizons = buildHorizons(maps);
  ASSERT_EQ(horizons.width, 720);
  ASSERT_EQ(horizons.height, 360);
  const double drop = (2 * pi / 720) / 2;  // one equatorial texel over 2R
  for (const double v : {0.0, 0.001, 0.3, 0.5, 0.999, 1.0}) {
    for (const double u : {0.0, 0.4999, 0.9999}) {
      for (const double azimuth : {-pi, 0.0, 1.0, pi / 2, 2 * pi + 0.3}) {
        for (const double relief : {0.5, 1.0, 2.0, 3.0}) {
          const double t = horizons.tangent(u, v, azimuth, relief);
          EXPECT_NEAR(t, -drop * (relief < 1 ? relief : 1.0), 2 * HorizonMap::tangentStep)
              << u << " " << v << " " << azimuth << " " << relief;
        }
        EXPECT_EQ(horizons.tangent(u, v, azimuth, 0), 0);
      }
    }
  }
}

TEST(HorizonMap, LargeMapsAreSeenOnACappedGridAndNoHeightsGiveNoHorizon) {
  Assets maps;
  maps.albedo = heightsOf(2880, 1440, 0.5f);
  const HorizonMap fromAlbedo = buildHorizons(maps);
  EXPECT_EQ(fromAlbedo.width, 1440);
  EXPECT_EQ(fromAlbedo.height, 720);

  const HorizonMap none = buildHorizons(Assets{});
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(none.tangent(0.5, 0.5, 1.0, 2.0), 0);
}

}  // namespace
}  // namespace tavrin
