/*
 * Checks how a premultiplied Moon layer is laid over a source pixel. The tests of the plain over
 * operation come first, since the composite is later compared with it; the rest vary the
 * integration mode, the holdout, the source alpha and the size of the numbers. Most expectations
 * are worked by hand from one half-covered layer and one opaque plate, while those about rounding,
 * saturation and untouched sources compare exact values or bits.
 */
#include "render/composite.h"

#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "support/near.h"

namespace tavrin {
namespace {

using test::near;

constexpr double kTol = 1e-6;

// Compares bytes because == would treat -0 and +0 as equal and a NaN as different from itself.
bool sameBits(const Pixel& a, const Pixel& b) { return std::memcmp(&a, &b, sizeof(Pixel)) == 0; }

void expectNear(const Pixel& actual, const Pixel& expected) {
  EXPECT_TRUE(near(actual.r, expected.r, kTol));
  EXPECT_TRUE(near(actual.g, expected.g, kTol));
  EXPECT_TRUE(near(actual.b, expected.b, kTol));
  EXPECT_TRUE(near(actual.a, expected.a, kTol));
}

// Half-covered Moon edge over an opaque plate.
const Pixel kLayer{0.4f, 0.3f, 0.2f, 0.5f};
const Pixel kPlate{0.1f, 0.2f, 0.3f, 1.0f};
const Rgb kSky{0.05, 0.06, 0.07};

TEST(Over, LaysPremultipliedColourOverTheBackground) {
  // Red is 0.4 + (1 - 0.5) * 0.1 = 0.45.
  expectNear(over(kLayer, kPlate), {0.45f, 0.4f, 0.35f, 1.0f});
  // Alpha beyond 1 hides the background; negative alpha hides nothing.
  expectNear(over({0.4f, 0.3f, 0.2f, 1.5f}, kPlate), {0.4f, 0.3f, 0.2f, 1.5f});
  // The background's weight is held at 1 instead of growing to 1.5, so red is 0.4 + 0.1 = 0.5,
  // while the layer's own alpha still enters the sum: -0.5 + 1 = 0.5.
  expectNear(over({0.4f, 0.3f, 0.2f, -0.5f}, kPlate), {0.5f, 0.5f, 0.5f, 0.5f});
}

TEST(Over, SumsInDoubleThenNarrows) {
  const Pixel a{0x1.efbffcp-1f, 0, 0, 0x1.9b0308p-1f};
  const Pixel b{0x1.40f244p-2f, 0, 0, 1};
  const float inFloat = a.r + b.r * (1.0f - a.a);
  const float expected = static_cast<float>(a.r + b.r * (1.0 - a.a));
  // Proves that the operands tell the two roundings apart; without it the test could pass on a sum
  // done wholly in float.
  ASSERT_NE(inFloat, expected);
  EXPECT_EQ(over(a, b).r, expected);
}

TEST(CompositeScene, IntegrationModes) {
  struct Case {
    int mode;
    Pixel expected;  // L + alpha * fill + (1 - alpha) * S
  };
  // Red for each mode: 0.4 + 0.5 * 0.1 + 0.5 * 0.1 = 0.5 with the plate as fill, 0.4 + 0.5 * 0.05
  // + 0.5 * 0.1 = 0.475 with the fitted sky, and 0.4 + 0.5 * 0.1 = 0.45 without a fill.
  const Case cases[] = {
      {0, {0.5f, 0.5f, 0.5f, 1}},  // plate colour under the disc: L + S
      {1, {0.475f, 0.43f, 0.385f, 1}},  // fitted sky under the disc
      {2, {0.45f, 0.4f, 0.35f, 1}},  // plain over
      {3, {0.45f, 0.4f, 0.35f, 1}},  // beyond the last mode: opaque disc
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    expectNear(compositeScene(kLayer, kPlate, kSky, c.mode, 0), c.expected);
  }
}

TEST(CompositeScene, FullHoldoutReturnsTheSourceBitForBit) {
  const Pixel source{-0.0f, std::numeric_limits<float>::denorm_min(), 3.25f, 0.3f};
  // A NaN times zero is still NaN, and adding +0 to -0 gives +0, so the source only survives if a
  // full holdout skips the blend altogether.
  const Pixel nanLayer{std::numeric_limits<float>::quiet_NaN(), 1, 1, 1};
  for (const double holdout : {1.0, 7.0}) {
    for (const int mode : {0, 1, 2}) {
      EXPECT_TRUE(sameBits(compositeScene(nanLayer, source, kSky, mode, holdout), source));
    }
  }
}

TEST(CompositeScene, HoldoutAttenuatesTheLayer) {
  const Pixel opaqueLayer{0.8f, 0.6f, 0.4f, 1};
  // 0.75 * L + 0.25 * S
  expectNear(compositeScene(opaqueLayer, kPlate, kSky, 2, 0.25), {0.625f, 0.5f, 0.375f, 1});
  // No holdout, or a negative one, leaves the layer at full strength.
  const Pixel full = compositeScene(kLayer, kPlate, kSky, 2, 0);
  EXPECT_TRUE(sameBits(compositeScene(kLayer, kPlate, kSky, 2, -0.5), full));
  expectNear(full, over(kLayer, kPlate));
}

TEST(CompositeScene, PreservedSkyUsesTheUnpremultipliedPlate) {
  struct Case {
    const char* what;
    Pixel source;
    Pixel expected;
  };
  // First case, red: the fill is 0.1 / 0.5 = 0.2, giving 0.4 + 0.5 * 0.2 + 0.5 * 0.1 = 0.55, and
  // alpha is 0.5 + 0.5 * 0.5 = 0.75. With alpha 2 the fill stays 0.2 and is not halved, so red is
  // 0.4 + 0.1 + 0.1 = 0.6.
  const Case cases[] = {
      // Fill (0.2, 0.1, 0.4): the plate's own colour, not its premultiplied value.
      {"half transparent", {0.1f, 0.05f, 0.2f, 0.5f}, {0.55f, 0.375f, 0.5f, 0.75f}},
      {"alpha above 1", {0.2f, 0.2f, 0.2f, 2}, {0.6f, 0.5f, 0.4f, 1.5f}},
      // Nothing to fill from: the attenuated layer over the source.
      {"transparent", {0.2f, 0.2f, 0.2f, 0}, {0.5f, 0.4f, 0.3f, 0.5f}},
      {"nearly transparent", {0.2f, 0.2f, 0.2f, 1e-8f}, {0.5f, 0.4f, 0.3f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectNear(compositeScene(kLayer, c.source, kSky, 0, 0), c.expected);
  }
}

TEST(CompositeScene, EmptyLayerLeavesTheSource) {
  for (const int mode : {0, 1, 2}) {
    EXPECT_EQ(compositeScene(Pixel{}, kPlate, kSky, mode, 0), kPlate) << mode;
  }
}

TEST(CompositeScene, NarrowsAfterAttenuationAndAfterFilling) {
  const Pixel layer{0x1.8012eap-1f, 0, 0, 0x1.3f80dcp-1f};
  const Pixel source{0x1.fa4cp-1f, 0, 0, 1};
  const Rgb sky{0.37, 0, 0};
  const double holdout = 0.3;
  const double keep = 1 - holdout;
  // The expected value narrows to float after each stage: holdout, sky fill, then over. Merging
  // two stages can change the last bit, which the check against the all-double sum makes visible.
  const float attenuated = static_cast<float>(layer.r * keep);
  const float alpha = static_cast<float>(layer.a * keep);
  const float withSky = static_cast<float>(attenuated + alpha * sky.r);
  const float expected = static_cast<float>(withSky + source.r * (1.0 - alpha));
  const double inDouble = layer.r * keep + layer.a * keep * sky.r +
                          source.r * (1.0 - layer.a * keep);
  ASSERT_NE(static_cast<float>(inDouble), expected);
  EXPECT_EQ(compositeScene(layer, source, sky, 1, holdout).r, expected);
}

// Sums beyond the range of float saturate at the largest float of their sign; NaN stays NaN.
TEST(CompositeScene, SumsBeyondFloatSaturateWithTheirSign) {
  constexpr float largest = std::numeric_limits<float>::max();
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  const Pixel huge{largest, -largest, largest, 1};
  const Pixel opaque{0.5f, 0.5f, 0.5f, 1};
  struct Case {
    const char* what;
    Pixel layer;
    Pixel source;
    Rgb sky;
    int mode;
    Pixel expected;
  };
  // In the first case red would be 1.5 times the largest float and is held at that limit, while
  // blue, at half of it, fits. In the third, dividing by alpha 0.25 asks for four times the limit.
  const Case cases[] = {
      {"half a huge layer over a huge plate", {largest, -largest, 0, 0.5f}, huge, {}, 2,
       {largest, -largest, largest / 2, 1}},
      {"a huge fitted sky under the disc", opaque, kPlate, {1e300, -1e300, 0}, 1,
       {largest, -largest, 0.5f, 1}},
      {"a faint plate made straight beyond float", opaque, {largest, -largest, 0, 0.25f}, {}, 0,
       {largest, -largest, 0.5f, 1}},
      {"a NaN in the layer", {nan, 0, 0, 0.5f}, huge, {}, 2, {nan, -largest / 2, largest / 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Pixel p = compositeScene(c.layer, c.source, c.sky, c.mode, 0);
    // Bits are compared so that the expected NaN can match.
    EXPECT_TRUE(sameBits(p, c.expected)) << p.r << " " << p.g << " " << p.b << " " << p.a;
  }
}

}  // namespace
}  // namespace tavrin
