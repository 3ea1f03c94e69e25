/*
 * Checks how Map samples and how it builds its coarser levels, on small grids whose texel values
 * follow from their position. A test builds a grid with gridMap, calls buildMips if levels matter,
 * and compares sample with blends worked out by texel and mix. Level of detail 0 is the map's own
 * texels and 1 is mips[0], so whole numbers are one ahead of the index in mips.
 */
#include "assets/map.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/near.h"

namespace tavrin {
namespace {

using test::near;

// Expected values are worked out in double from small numbers, so there is just rounding to allow
// for.
constexpr double kTol = 1e-12;

// A map whose texel (x, y) is (10·y + x, x, y), so every texel and channel is distinct.
Map gridMap(std::int32_t width, std::int32_t height) {
  Map map;
  map.width = width;
  map.height = height;
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      // Texels go in row by row with x running fastest, the order texel() relies on: in a map four
      // wide, (1, 2) is at index 9.
      map.texels.push_back(
          {static_cast<float>(10 * y + x), static_cast<float>(x), static_cast<float>(y)});
    }
  }
  return map;
}

Rgb texel(const Map& map, std::int32_t x, std::int32_t y) {
  const Texel& t = map.texels[static_cast<std::size_t>(y * map.width + x)];
  return {t.r, t.g, t.b};
}

// The centre of texel (x, y) in map coordinates.
double centreU(const Map& map, double x) { return (x + 0.5) / map.width; }
// Fractional positions work too: with three rows, y = 0.75 gives 1.25 / 3, three quarters of the
// way between the centres of rows 0 and 1.
double centreV(const Map& map, double y) { return (y + 0.5) / map.height; }

void expectNear(const Rgb& actual, const Rgb& expected, double tol = kTol) {
  EXPECT_TRUE(near(actual.r, expected.r, tol));
  EXPECT_TRUE(near(actual.g, expected.g, tol));
  EXPECT_TRUE(near(actual.b, expected.b, tol));
}

// f is the weight of b, so 0 gives a and 1 gives b.
Rgb mix(const Rgb& a, const Rgb& b, double f) {
  return {(1 - f) * a.r + f * b.r, (1 - f) * a.g + f * b.g, (1 - f) * a.b + f * b.b};
}

TEST(MapSample, TexelCentresReturnTheTexel) {
  const Map map = gridMap(4, 3);
  for (std::int32_t y = 0; y < 3; ++y) {
    for (std::int32_t x = 0; x < 4; ++x) {
      expectNear(map.sample(centreU(map, x), centreV(map, y), 0), texel(map, x, y));
    }
  }
}

TEST(MapSample, BlendsFourTexelsBilinearly) {
  const Map map = gridMap(4, 3);
  // A quarter of the way from column 1 to 2, three quarters from row 0 to 1.
  const Rgb sample = map.sample(centreU(map, 1.25), centreV(map, 0.75), 0);
  const Rgb top = mix(texel(map, 1, 0), texel(map, 2, 0), 0.25);
  const Rgb bottom = mix(texel(map, 1, 1), texel(map, 2, 1), 0.25);
  // Red is 1.25 on the top row and 11.25 on the bottom, which blend to 8.75. The two fractions
  // differ so that swapped axes would show.
  expectNear(sample, mix(top, bottom, 0.75));
}

TEST(MapSample, WrapsInLongitude) {
  const Map map = gridMap(4, 2);
  const double v = centreV(map, 1);
  expectNear(map.sample(1.0, v, 0), map.sample(0.0, v, 0));
  expectNear(map.sample(-0.25, v, 0), map.sample(0.75, v, 0));
  expectNear(map.sample(3.375, v, 0), map.sample(0.375, v, 0));
  // The left edge lies halfway between the last column and the first.
  expectNear(map.sample(0.0, v, 0), mix(texel(map, 3, 1), texel(map, 0, 1), 0.5));
}

TEST(MapSample, ClampsAtThePoles) {
  const Map map = gridMap(4, 3);
  const double u = centreU(map, 2);
  // The centre of row 0 lies at v = 1/6, so 0.1 is already beyond it and must not blend with
  // anything.
  for (const double v : {0.0, -0.5, 0.1}) expectNear(map.sample(u, v, 0), texel(map, 2, 0));
  for (const double v : {1.0, 7.0, 0.9}) expectNear(map.sample(u, v, 0), texel(map, 2, 2));
}

TEST(MapSample, NonFiniteCoordinatesStayInsideTheMap) {
  const Map map = gridMap(4, 3);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The first element is spelled out as a std::pair because the list's type is deduced from it;
  // the bare braces after it have no type of their own.
  for (const auto& [u, v] : {std::pair{nan, 0.5}, {0.5, nan}, {inf, 0.5}, {0.5, -inf}}) {
    const Rgb sample = map.sample(u, v, 0);
    EXPECT_TRUE(std::isfinite(sample.r) && std::isfinite(sample.g) && std::isfinite(sample.b))
        << "u " << u << ", v " << v;
  }
}

TEST(MapSample, EmptyMapSamplesZero) {
  Map map;
  map.buildMips();
  EXPECT_TRUE(map.mips.empty());
  // With no levels and no texels, a level of detail of 1.5 must not lead to a lookup in mips.
  for (const double lod : {0.0, 1.5}) EXPECT_EQ(map.sample(0.3, 0.6, lod), (Rgb{0, 0, 0}));
}

TEST(MapSample, BlendsLevelsByOctaves) {
  Map map = gridMap(8, 4);
  map.buildMips();
  ASSERT_EQ(map.mips.size(), 3u);
  const double u = 0.3;
  const double v = 0.6;
  // The levels are sampled at the same u and v with level of detail 0, so this test checks the
  // blend between levels and leaves the bilinear part to the tests above.
  const Rgb base = map.sample(u, v, 0);
  const Rgb level1 = map.mips[0].sample(u, v, 0);
  const Rgb level2 = map.mips[1].sample(u, v, 0);
  const double nan = std::numeric_limits<double>::quiet_NaN();

  for (const double lod : {-1.0, nan}) expectNear(map.sample(u, v, lod), base);
  expectNear(map.sample(u, v, 0.5), mix(base, level1, 0.5));
  expectNear(map.sample(u, v, 1.0), level1);
  expectNear(map.sample(u, v, 1.25), mix(level1, level2, 0.25));
}

TEST(MapSample, BeyondTheCoarsestLevelReturnsTheMean) {
  Map map = gridMap(8, 4);
  map.buildMips();
  // Mean of 10·y + x, x and y over the 8×4 grid.
  const Rgb mean{10 * 1.5 + 3.5, 3.5, 1.5};
  for (const double lod : {3.0, 3.7, 40.0, std::numeric_limits<double>::infinity()}) {
    expectNear(map.sample(0.1, 0.9, lod), mean);
  }
}

struct LevelChainCase {
  std::int32_t width;
  std::int32_t height;
  std::vector<std::pair<std::int32_t, std::int32_t>> levels;
};

TEST(MapBuildMips, HalvesDownToOneTexel) {
  // Sides halve rounding down and stop at 1: 5x3 becomes 2x1, and 1x4 goes on halving its height
  // alone.
  const std::vector<LevelChainCase> cases = {
      {8, 4, {{4, 2}, {2, 1}, {1, 1}}},
      {5, 3, {{2, 1}, {1, 1}}},
      {2, 1, {{1, 1}}},
      {1, 4, {{1, 2}, {1, 1}}},
      {1, 1, {}},
  };
  for (const auto& c : cases) {
    Map map = gridMap(c.width, c.height);
    map.buildMips();
    std::vector<std::pair<std::int32_t, std::int32_t>> levels;
    for (const Map& level : map.mips) {
      levels.emplace_back(level.width, level.height);
      EXPECT_EQ(level.texels.size(), static_cast<std::size_t>(level.width * level.height));
      // The chain is flat: the full map holds all the levels, and a level has none of its own.
      EXPECT_TRUE(level.mips.empty());
    }
    EXPECT_EQ(levels, c.levels) << c.width << "x" << c.height;
  }
}

TEST(MapBuildMips, AveragesBlocksAndDropsOddEdges) {
  Map map = gridMap(5, 3);
  map.buildMips();
  // Texel 1 of level 1 has red (2 + 3 + 12 + 13) / 4 = 7.5. Level 2 is built from level 1, so its
  // red is the mean of 5.5 and 7.5, not the mean of the whole grid, which is 12.
  ASSERT_EQ(map.mips.size(), 2u);
  // Level 1 texel 1 averages rows 0–1, columns 2–3; column 4 and row 2 are dropped.
  expectNear(texel(map.mips[0], 0, 0), {5.5, 0.5, 0.5});
  expectNear(texel(map.mips[0], 1, 0), {7.5, 2.5, 0.5});
  // A side of one texel clamps: the 2×1 level's rows both read row 0.
  expectNear(texel(map.mips[1], 0, 0), {6.5, 1.5, 0.5});
}

TEST(MapBuildMips, ReplacesExistingLevels) {
  Map map = gridMap(4, 2);
  map.buildMips();
  map.texels.assign(map.texels.size(), Texel{1, 2, 3});
  map.buildMips();
  // Appending to the old levels would leave four here.
  ASSERT_EQ(map.mips.size(), 2u);
  expectNear(texel(map.mips[1], 0, 0), {1, 2, 3});
}

}  // namespace
}  // namespace tavrin
