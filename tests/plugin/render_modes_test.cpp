// The three output modes, the composite over the plate in each sky integration, the holdout
// matte and the pass-through of the plate.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

#include "ofx_image_effect.h"
#include "plugin/render_scene.h"
#include "support/near.h"

namespace tavrin::test {
namespace {

using host::Rgba;

constexpr Rgba plateSky{0.1f, 0.2f, 0.3f, 1};
constexpr int discX = 48;  // the pixel at the disc's centre
constexpr int discY = 27;
constexpr double discRadius = 10.8;  // pixels: 0.4 of 54 rows, halved

// The celestial layer of the scene's look, rendered as a transparent layer.
std::vector<Rgba> layerOf(const RenderScene& scene) {
  scene.set("output", 1);
  EXPECT_EQ(scene.render(), kOfxStatOK);
  std::vector<Rgba> layer = snapshot(scene.frame());
  scene.set("output", 0);
  return layer;
}

::testing::AssertionResult nearPixel(const Rgba& actual, const std::array<double, 4>& expected) {
  for (int c = 0; c < 4; ++c) {
    if (!near(actual[c], expected[c], 1e-5)) {
      return ::testing::AssertionFailure()
             << "channel " << c << " is " << actual[c] << ", not " << expected[c];
    }
  }
  return ::testing::AssertionSuccess();
}

double distanceFromDisc(int x, int y) { return std::hypot(x + 0.5 - discX, y + 0.5 - discY); }

// A plate no encoding would give back unchanged: negative, above 1, half transparent.
Rgba oddPlate(int x, int y) {
  const float v = static_cast<float>((x * 7 + y * 3) % 11) * 0.37f - 1.1f;
  return {v, v * -2, v * v, 0.5f};
}

TEST(OutputModes, GeneratedSkyCoversTheFrameAtTheLayerOpacity) {
  const RenderScene scene(kOfxImageEffectContextGenerator);  // "Generated sky" by default
  scene.set("opacity", 0.7);
  ASSERT_EQ(scene.render(), kOfxStatOK);
  const std::vector<Rgba> frame = snapshot(scene.frame());
  EXPECT_EQ(std::ranges::count_if(frame, [](const Rgba& p) { return p[3] != 0.7f; }), 0);
}

TEST(OutputModes, TransparentLayerIsEmptyAwayFromTheDisc) {
  const RenderScene scene;
  scene.set("output", 1);
  scene.set("halo", 0);
  ASSERT_EQ(scene.render(), kOfxStatOK);
  const host::Image& frame = scene.frame();
  EXPECT_EQ(frame.pixel(discX, discY)[3], 1.0f);
  int stray = 0;
  for (int y = 0; y < 54; ++y) {
    for (int x = 0; x < 96; ++x) {
      stray += distanceFromDisc(x, y) > discRadius + 1.5 && frame.pixel(x, y) != Rgba{};
    }
  }
  EXPECT_EQ(stray, 0);
}

// Over an opaque plate of colour S, a layer pixel of colour L and alpha α gives L + S when the
// plate's sky is preserved, L + α·sky + (1 − α)·S when it is rebuilt from the fitted sky, and
// L + (1 − α)·S for an opaque disc. A star behind the disc shows only in the first.
TEST(OutputModes, CompositeFollowsEachSkyIntegration) {
  const RenderScene scene;
  constexpr Rgba star{50, 40, 30, 1};
  const auto plate = [&](int x, int y) { return x == discX && y == discY ? star : plateSky; };
  scene.source().connect(imageFormat(), plate);
  const std::vector<Rgba> layer = layerOf(scene);

  for (const int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    scene.set("integration", mode);
    ASSERT_EQ(scene.render(), kOfxStatOK);
    const host::Image& frame = scene.frame();
    int wrong = 0;
    for (int y = 0; y < 54; ++y) {
      for (int x = 0; x < 96; ++x) {
        const Rgba& l = layer[static_cast<std::size_t>(y * 96 + x)];
        const Rgba s = plate(x, y);
        const double alpha = l[3];
        std::array<double, 4> expected{};
        for (int c = 0; c < 3; ++c) {
          const double fill = mode == 0 ? s[c] : mode == 1 ? plateSky[c] : 0;
          expected[c] = l[c] + alpha * fill + (1 - alpha) * s[c];
        }
        expected[3] = alpha + (1 - alpha);
        wrong += !nearPixel(frame.pixel(x, y), expected);
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(frame.pixel(discX, discY)[0] > star[0], mode == 0);
  }
}

struct HoldoutCase {
  const char* name;
  float matte;  // the holdout's alpha everywhere
  int invert;
  double strength;
  int output;     // 0 composite, 1 transparent layer
  bool plate;     // a source connected
  double hidden;  // the share of the layer the holdout removes

  friend void PrintTo(const HoldoutCase& test, std::ostream* out) { *out << test.name; }
};

constexpr HoldoutCase holdoutCases[] = {
    {"full matte returns the plate", 1, 0, 1, 0, true, 1},
    {"inverted empty matte returns the plate", 0, 1, 1, 0, true, 1},
    {"quarter matte", 0.25f, 0, 1, 0, true, 0.25},
    {"full matte at half strength", 1, 0, 0.5, 0, true, 0.5},
    {"inverted three-quarter matte", 0.75f, 1, 1, 0, true, 0.25},
    {"matte above 1 clamps", 3, 0, 1, 0, true, 1},
    {"transparent layer", 0.5f, 0, 1, 1, false, 0.5},
    {"no plate connected", 0.5f, 0, 1, 0, false, 0.5},
};

class Holdout : public ::testing::TestWithParam<HoldoutCase> {};

// With the opaque-disc integration, a layer pixel (L, α) held out by J gives
// (1 − J)·L + (1 − (1 − J)·α)·S over the plate, and (1 − J)·L without one; a matte that hides
// everything gives the plate back bit for bit.
TEST_P(Holdout, RemovesItsShareOfTheLayer) {
  const HoldoutCase& test = GetParam();
  const RenderScene scene;
  const std::vector<Rgba> layer = layerOf(scene);
  if (test.plate) {
    scene.source().connect(imageFormat(), uniform(plateSky));
  }
  host::ImageFormat matte = imageFormat();
  matte.components = kOfxImageComponentAlpha;
  scene.holdout().connect(matte, uniform({0, 0, 0, test.matte}));
  scene.set("output", test.output);
  scene.set("integration", 2);
  scene.set("maskInvert", test.invert);
  scene.set("maskStrength", test.strength);
  ASSERT_EQ(scene.render(), kOfxStatOK);

  const host::Image& frame = scene.frame();
  const double keep = 1 - test.hidden;
  int wrong = 0;
  for (int y = 0; y < 54; ++y) {
    for (int x = 0; x < 96; ++x) {
      const Rgba& l = layer[static_cast<std::size_t>(y * 96 + x)];
      if (test.plate && keep == 0) {
        wrong += !sameBits(frame.pixel(x, y), plateSky);
        continue;
      }
      const double under = test.plate ? 1 - keep * l[3] : 0;
      std::array<double, 4> expected{};
      for (int c = 0; c < 4; ++c) {
        expected[c] = keep * l[c] + under * (test.plate ? plateSky[c] : 0);
      }
      wrong += !nearPixel(frame.pixel(x, y), expected);
    }
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Mattes, Holdout, ::testing::ValuesIn(holdoutCases), caseName<HoldoutCase>);

TEST(PassThrough, CopiesThePlateBitForBitWhereTheLayerIsEmpty) {
  const RenderScene scene;
  scene.set("halo", 0);
  const std::vector<Rgba> layer = layerOf(scene);
  const auto plate = [](int x, int y) {
    // Even a NaN survives where nothing is composited.
    return x == 2 && y == 3 ? Rgba{std::numeric_limits<float>::quiet_NaN(), 0, 0, 1}
                            : oddPlate(x, y);
  };
  scene.source().connect(imageFormat(), plate);
  ASSERT_EQ(scene.render(), kOfxStatOK);
  int copied = 0;
  int changed = 0;
  for (int y = 0; y < 54; ++y) {
    for (int x = 0; x < 96; ++x) {
      const bool same = sameBits(scene.frame().pixel(x, y), plate(x, y));
      if (layer[static_cast<std::size_t>(y * 96 + x)] == Rgba{}) {
        copied += same;
      } else {
        changed += !same;
      }
    }
  }
  const auto empty = std::ranges::count(layer, Rgba{});
  EXPECT_GT(empty, 0);
  EXPECT_EQ(copied, empty);
  EXPECT_EQ(changed, 96 * 54 - empty);
}

// The glow fades without an edge but is cut where it is too faint to see: a few radii from a
// small disc the plate comes back bit for bit in every sky integration, and right beside the
// disc it does not. Empty plate pixels show any trace of glow left in the layer.
TEST(PassThrough, CopiesThePlateBitForBitBeyondTheGlow) {
  const RenderScene scene;
  scene.set("diameter", 0.05);  // 1.35 pixels in radius; the glow reaches about 4 radii
  scene.set("halo", 0.06);
  scene.set("haloWidth", 0.25);
  const auto plate = [](int x, int y) { return x % 2 == 0 ? Rgba{} : oddPlate(x, y); };
  scene.source().connect(imageFormat(), plate);
  for (const int integration : {0, 1, 2}) {
    scene.set("integration", integration);
    ASSERT_EQ(scene.render(), kOfxStatOK);
    int beside = 0;
    int beyond = 0;
    for (int y = 0; y < 54; ++y) {
      for (int x = 0; x < 96; ++x) {
        const bool same = sameBits(scene.frame().pixel(x, y), plate(x, y));
        if (distanceFromDisc(x, y) > 12) {
          beyond += !same;
        } else if (distanceFromDisc(x, y) < 3) {
          beside += same;
        }
      }
    }
    EXPECT_EQ(beyond, 0) << "plate pixels changed far from the disc, integration " << integration;
    EXPECT_EQ(beside, 0) << "plate pixels left untouched beside the disc, integration "
                       << integration;
  }
}

TEST(PassThrough, ZeroOpacityReproducesThePlate) {
  const RenderScene scene;
  scene.set("opacity", 0);
  scene.set("encoding", 1);
  scene.source().connect(imageFormat(), oddPlate);
  ASSERT_EQ(scene.render(), kOfxStatOK);
  int differing = 0;
  for (int y = 0; y < 54; ++y) {
    for (int x = 0; x < 96; ++x) {
      differing += !sameBits(scene.frame().pixel(x, y), oddPlate(x, y));
    }
  }
  EXPECT_EQ(differing, 0);
}

// A straight plate cannot be copied into a premultiplied output: it is decoded, composited
// and encoded, and comes out premultiplied.
TEST(PassThrough, AStraightPlateIsDecodedAndEncoded) {
  const RenderScene scene;
  scene.set("opacity", 0);
  scene.set("encoding", 1);
  host::ImageFormat straight = imageFormat();
  straight.premultiplication = kOfxImageUnPreMultiplied;
  scene.source().connect(straight, uniform({0.6f, 0.3f, 0.05f, 0.5f}));
  ASSERT_EQ(scene.render(), kOfxStatOK);
  EXPECT_TRUE(nearPixel(scene.frame().pixel(5, 5), {0.3, 0.15, 0.025, 0.5}));
}

}  // namespace
}  // namespace tavrin::test
