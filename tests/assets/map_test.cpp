#include "assets/map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "assets/color_map.h"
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
  const Texel t = map.texel(static_cast<std::size_t>(y * map.width + x));
  return {t.r, t.g, t.b};
}

// A map of uniformly random texels in [0, 1).
Map randomMap(std::int32_t width, std::int32_t height, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(0.0f, 1.0f);
  Map map;
  map.width = width;
  map.height = height;
  for (std::int32_t i = 0; i < width * height; ++i)
    map.texels.push_back({value(random), value(random), value(random)});
  return map;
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

// Sample positions spread over a map and beyond it, both poles and the seam included.
std::vector<std::pair<double, double>> spreadPositions() {
  std::vector<std::pair<double, double>> positions;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(-0.05, 1.05);
  for (int i = 0; i < 400; ++i) positions.emplace_back(coordinate(random), coordinate(random));
  for (const double v : {0.0, 0.01, 0.5, 0.99, 1.0}) {
    for (const double u : {0.0, 0.001, 0.5, 0.999, 1.0}) positions.emplace_back(u, v);
  }
  return positions;
}

void expectSame(const Rgb& a, const Rgb& b) {
  EXPECT_EQ(a.r, b.r);
  EXPECT_EQ(a.g, b.g);
  EXPECT_EQ(a.b, b.b);
}

// Codes and heights read back as the floats a Texel would hold, so every sample, every level
// and every smooth sample is bit for bit that of the same map held as Texels.
TEST(MapForms, ReadAsTheirFloatTexels) {
  std::mt19937 random(3);
  std::array<float, 256> codeValues{};
  for (float& value : codeValues) value = std::uniform_real_distribution<float>(0, 1)(random);
  Map coded;
  coded.width = 13;
  coded.height = 7;
  for (int i = 0; i < 13 * 7 * 3; ++i) coded.codes.push_back(static_cast<std::uint8_t>(random()));
  coded.codeValues = &codeValues;
  ASSERT_EQ(coded.texelCount(), 13u * 7u);

  Map grey;
  grey.width = 13;
  grey.height = 7;
  for (std::size_t i = 0; i < coded.texelCount(); ++i) grey.grey.push_back(coded.texel(i).g);

  for (Map* compact : {&coded, &grey}) {
    Map floats;
    floats.width = compact->width;
    floats.height = compact->height;
    for (std::size_t i = 0; i < compact->texelCount(); ++i)
      floats.texels.push_back(compact->texel(i));
    compact->buildMips();
    floats.buildMips();
    ASSERT_EQ(compact->mips.size(), floats.mips.size());
    for (std::size_t level = 0; level < floats.mips.size(); ++level)
      EXPECT_TRUE(compact->mips[level].texels == floats.mips[level].texels) << level;
    for (const auto& [u, v] : spreadPositions()) {
      for (const double lod : {0.0, 0.4, 1.0, 2.7}) {
        expectSame(compact->sample(u, v, lod), floats.sample(u, v, lod));
        expectSame(compact->sampleAtLevel(u, v, lod), floats.sampleAtLevel(u, v, lod));
      }
    }
  }
  // A height reads in all three channels.
  const Texel height = grey.texel(5);
  EXPECT_TRUE(height.r == height.g && height.g == height.b);
}

// Albedo maps fed in as decoded pixels, with the full chain of levels: up to the shipped map's
// size as floats, beyond it (the finest map a user installs) as their codes and 16-bit levels.
TEST(MapForms, HoldFineAlbedoMapsCompactly) {
  const struct {
    std::int32_t width;
    std::int32_t height;
    std::size_t levels;
    bool exact;
  } cases[] = {{4096, 2048, 12, true}, {16384, 8192, 14, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    const std::size_t count = static_cast<std::size_t>(c.width) * c.height;
    foundation::UnsetVector<std::uint8_t> rgb;
    rgb.resize(3 * count);
    std::array<std::uint8_t, 251> pattern{};
    for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<std::uint8_t>(i);
    for (std::size_t i = 0; i < rgb.size(); i += pattern.size()) {
      std::copy_n(pattern.begin(), std::min(pattern.size(), rgb.size() - i), rgb.begin() + i);
    }
    // The decoded value of every code, from a one-row map of them all.
    foundation::UnsetVector<std::uint8_t> everyCode;
    for (int code = 0; code < 256; ++code)
      everyCode.insert(everyCode.end(), 3, static_cast<std::uint8_t>(code));
    const Map decoded = linearColorMap(256, 1, everyCode);
    const auto decode = [&](std::size_t code) { return decoded.texel(code).r; };

    Map map = linearColorMap(c.width, c.height, std::move(rgb));
    EXPECT_EQ(map.texels.empty(), !c.exact);
    EXPECT_EQ(map.codes.size(), c.exact ? 0 : 3 * count);
    map.buildMips();
    ASSERT_EQ(map.mips.size(), c.levels);
    EXPECT_EQ(map.mips.back().width, 1);
    EXPECT_EQ(map.texel(count - 1).b, decode((3 * count - 1) % 251));
    for (const Map& level : map.mips) EXPECT_EQ(level.steps.empty(), c.exact);

    // Level 1's first texel averages the first two texels of rows 0 and 1.
    const auto value = [&](std::size_t texel, std::size_t channel) {
      return double{decode((3 * texel + channel) % 251)};
    };
    const auto width = static_cast<std::size_t>(c.width);
    for (std::size_t channel = 0; channel < 3; ++channel) {
      const auto average =
          static_cast<float>(0.25 * value(0, channel) + 0.25 * value(1, channel) +
                             0.25 * value(width, channel) + 0.25 * value(width + 1, channel));
      const Texel first = map.mips[0].texel(0);
      const float held = channel == 0 ? first.r : channel == 1 ? first.g : first.b;
      if (c.exact) {
        EXPECT_EQ(held, average);
      } else {
        EXPECT_NEAR(held, average, 0.5 / 65535 + 1e-7);
      }
    }
  }
}

// The texel coordinate of u or v along a side of n texels: texel centres at whole numbers.
double texelCoordinate(double uv, std::int32_t n) { return uv * n - 0.5; }

TEST(MapSampleSmooth, StaysWithinTheTexelsItReads) {
  Map map = randomMap(9, 6, 11);
  // An isolated spike and a hard edge, where an interpolating cubic rings.
  map.texels[20] = {1000, 0, -1000};
  for (std::int32_t y = 0; y < 6; ++y) map.texels[static_cast<std::size_t>(y * 9 + 6)] = {};
  for (const auto& [u, v] : spreadPositions()) {
    const double x = texelCoordinate(u - std::floor(u), 9);
    const double y = texelCoordinate(std::clamp(v, 0.0, 1.0), 6);
    Rgb low{1e30, 1e30, 1e30};
    Rgb high{-1e30, -1e30, -1e30};
    for (int j = -1; j <= 2; ++j) {
      for (int k = -1; k <= 2; ++k) {
        const int row = std::clamp(static_cast<int>(std::floor(y)) + j, 0, 5);
        const int column = ((static_cast<int>(std::floor(x)) + k) % 9 + 9) % 9;
        const Rgb t = texel(map, column, row);
        low = {std::min(low.r, t.r), std::min(low.g, t.g), std::min(low.b, t.b)};
        high = {std::max(high.r, t.r), std::max(high.g, t.g), std::max(high.b, t.b)};
      }
    }
    const Rgb s = map.sampleSmooth(u, v);
    constexpr double kRounding = 1e-9;
    EXPECT_TRUE(s.r >= low.r - kRounding && s.r <= high.r + kRounding) << u << ", " << v;
    EXPECT_TRUE(s.g >= low.g - kRounding && s.g <= high.g + kRounding) << u << ", " << v;
    EXPECT_TRUE(s.b >= low.b - kRounding && s.b <= high.b + kRounding) << u << ", " << v;
  }
}

TEST(MapSampleSmooth, ReproducesConstantsAndLinearRamps) {
  Map constant = gridMap(6, 5);
  constant.texels.assign(constant.texels.size(), Texel{0.25f, 3.0f, -7.5f});
  for (const auto& [u, v] : spreadPositions())
    expectNear(constant.sampleSmooth(u, v), {0.25, 3, -7.5});

  // gridMap's channels are ramps, 10·y + x, x and y; away from the seam and the poles, where
  // the grid wraps and clamps, the spline follows them exactly.
  const Map ramps = gridMap(12, 10);
  for (const double x : {1.0, 1.3, 2.5, 4.99, 5.0, 8.75, 9.0}) {
    for (const double y : {1.0, 1.6, 3.0, 6.25, 7.0}) {
      expectNear(ramps.sampleSmooth(centreU(ramps, x), centreV(ramps, y)), {10 * y + x, x, y},
                 1e-9);
    }
  }
}

// Derivatives either side of a knot (a texel centre, where the spline's pieces meet) in texel
// units, by one-sided differences.
struct OneSided {
  double left = 0;
  double right = 0;
};

TEST(MapSampleSmooth, HasAContinuousSlopeAcrossTexelBoundaries) {
  const Map map = randomMap(8, 6, 5);
  constexpr double kStep = 1e-5;  // in texels
  const auto across = [&](double x, double y, bool alongU) {
    const auto at = [&](double offset) {
      const double u = centreU(map, alongU ? x + offset : x);
      const double v = centreV(map, alongU ? y : y + offset);
      return map.sampleSmooth(u, v).g;
    };
    return OneSided{(at(0) - at(-kStep)) / kStep, (at(kStep) - at(0)) / kStep};
  };
  for (int knot = 0; knot < 8; ++knot) {
    for (const bool alongU : {true, false}) {
      const double x = alongU ? knot : 2.3;
      const double y = alongU ? 2.6 : 1 + knot % 4;
      const OneSided slope = across(x, y, alongU);
      // A bilinear sample's slope jumps by the order of the texels' differences (about 0.5).
      EXPECT_NEAR(slope.left, slope.right, 1e-3) << (alongU ? "u" : "v") << " knot " << knot;
    }
  }
}

TEST(MapSampleSmooth, WrapsInLongitudeAndClampsAtThePoles) {
  const Map map = randomMap(7, 5, 9);
  // The same map turned by one column.
  Map turned = map;
  for (std::int32_t y = 0; y < 5; ++y) {
    for (std::int32_t x = 0; x < 7; ++x) {
      turned.texels[static_cast<std::size_t>(y * 7 + x)] =
          map.texels[static_cast<std::size_t>(y * 7 + (x + 1) % 7)];
    }
  }
  for (const double v : {0.1, 0.5, 0.77}) {
    for (const double u : {0.0, 0.03, 0.5, 0.9, 0.99}) {
      expectNear(map.sampleSmooth(u + 1, v), map.sampleSmooth(u, v));
      expectNear(map.sampleSmooth(u - 3, v), map.sampleSmooth(u, v));
      expectNear(turned.sampleSmooth(u, v), map.sampleSmooth(u + 1.0 / 7, v), 1e-12);
    }
  }
  for (const double u : {0.2, 0.95}) {
    expectNear(map.sampleSmooth(u, -0.5), map.sampleSmooth(u, 0));
    expectNear(map.sampleSmooth(u, 4.0), map.sampleSmooth(u, 1));
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const auto& [u, v] : {std::pair{nan, 0.5}, {0.5, nan}, {inf, 0.5}, {0.5, -inf}}) {
    const Rgb s = map.sampleSmooth(u, v);
    EXPECT_TRUE(std::isfinite(s.r) && std::isfinite(s.g) && std::isfinite(s.b));
  }
  EXPECT_EQ(Map{}.sampleSmooth(0.3, 0.6), (Rgb{0, 0, 0}));
}

TEST(MapSampleAtLevel, IsSmoothWhenMagnifiedAndBlendsIntoTheLevels) {
  Map map = randomMap(16, 8, 2);
  map.buildMips();
  const double u = 0.37;
  const double v = 0.58;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const double lod : {-3.0, 0.0, nan})
    expectSame(map.sampleAtLevel(u, v, lod), map.sampleSmooth(u, v));
  for (const double lod : {1.0, 2.5})
    expectSame(map.sampleAtLevel(u, v, lod), map.sample(u, v, lod));
  expectNear(map.sampleAtLevel(u, v, 0.25),
             mix(map.sampleSmooth(u, v), map.sample(u, v, 0.25), 0.25));
}

}  // namespace
}  // namespace tavrin
