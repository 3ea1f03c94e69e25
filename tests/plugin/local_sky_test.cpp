// "Rebuild local sky": the plate's sky around the disc fitted and laid under the Moon.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "ofx_image_effect.h"
#include "plugin/render_scene.h"
#include "support/near.h"

namespace tavrin::test {
namespace {

using host::Rgba;

constexpr int discX = 48;  // the disc's centre and radius in pixels
constexpr int discY = 27;
constexpr double discRadius = 10.8;

double fromDisc(int x, int y) { return std::hypot(x + 0.5 - discX, y + 0.5 - discY); }

// A plate whose sky is `sky` around the disc and black under it, so that whatever shows
// through the disc in the composite is the fill.
host::Fill darkUnderTheDisc(host::Fill sky) {
  return [=](int x, int y) {
    return fromDisc(x, y) < 1.2 * discRadius ? Rgba{0, 0, 0, 1} : sky(x, y);
  };
}

class LocalSky : public ::testing::Test {
 protected:
  void SetUp() override {
    scene.set("output", 1);
    EXPECT_EQ(scene.render(), kOfxStatOK);
    layer = snapshot(scene.frame());
    scene.set("output", 0);
    scene.set("integration", 1);
  }

  // What the composite laid under the fully covered pixels of the disc: the result less the
  // layer. Keyed by pixel, for pixels inside the disc only.
  std::vector<std::pair<int, Rgba>> fill(const host::Fill& plate) const {
    scene.source().connect(imageFormat(), plate);
    EXPECT_EQ(scene.render(), kOfxStatOK);
    std::vector<std::pair<int, Rgba>> under;
    for (int y = 0; y < 54; ++y) {
      for (int x = 0; x < 96; ++x) {
        const int i = y * 96 + x;
        const Rgba& l = layer[static_cast<std::size_t>(i)];
        if (l[3] == 1) {
          const Rgba out = scene.frame().pixel(x, y);
          under.emplace_back(i, Rgba{out[0] - l[0], out[1] - l[1], out[2] - l[2], 1});
        }
      }
    }
    EXPECT_GT(under.size(), 200u);
    return under;
  }

  RenderScene scene;
  std::vector<Rgba> layer;
};

// A plane in pixel coordinates.
Rgba gradient(int x, int y) {
  return {0.05f + 0.002f * static_cast<float>(x), 0.2f, 0.3f - 0.003f * static_cast<float>(y), 1};
}

TEST_F(LocalSky, AUniformSkyFillsTheDiscUniformly) {
  constexpr Rgba sky{0.1f, 0.2f, 0.3f, 1};
  for (const auto& [pixel, under] : fill(darkUnderTheDisc(uniform(sky)))) {
    for (int c = 0; c < 3; ++c) {
      ASSERT_TRUE(near(under[c], sky[c], 1e-5)) << pixel;
    }
  }
}

TEST_F(LocalSky, AGradientIsContinuedUnderTheDisc) {
  for (const auto& [pixel, under] : fill(darkUnderTheDisc(gradient))) {
    const Rgba expected = gradient(pixel % 96, pixel / 96);
    for (int c = 0; c < 3; ++c) {
      ASSERT_TRUE(near(under[c], expected[c], 2e-3)) << pixel;
    }
  }
}

// A star where the innermost ring samples the sky, right of the disc.
TEST_F(LocalSky, AStarOnARingLosesItsPull) {
  const auto clear = fill(darkUnderTheDisc(gradient));
  const auto starry = fill(darkUnderTheDisc([](int x, int y) {
    return x == 62 && y == 27 ? Rgba{100, 100, 100, 1} : gradient(x, y);
  }));
  ASSERT_EQ(clear.size(), starry.size());
  for (std::size_t i = 0; i < clear.size(); ++i) {
    for (int c = 0; c < 3; ++c) {
      ASSERT_TRUE(near(starry[i].second[c], clear[i].second[c], 1e-3)) << clear[i].first;
    }
  }
}

// A NaN or an infinity where the innermost ring samples the sky is no sample: the fit and the
// disc are as without that pixel.
TEST_F(LocalSky, ANonFinitePixelOnARingIsSkipped) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  constexpr float inf = std::numeric_limits<float>::infinity();
  const auto clear = fill(darkUnderTheDisc(gradient));
  for (const Rgba bad :
       {Rgba{nan, 0.2f, 0.3f, 1}, Rgba{0.1f, inf, 0.3f, 1}, Rgba{0.1f, 0.2f, -inf, 1},
        Rgba{0.1f, 0.2f, 0.3f, inf}, Rgba{0.1f, 0.2f, 0.3f, nan}}) {
    SCOPED_TRACE(::testing::Message() << bad[0] << " " << bad[1] << " " << bad[2] << " " << bad[3]);
    const auto skipped = fill(
        darkUnderTheDisc([&](int x, int y) { return x == 62 && y == 27 ? bad : gradient(x, y); }));
    ASSERT_EQ(clear.size(), skipped.size());
    for (std::size_t i = 0; i < clear.size(); ++i) {
      for (int c = 0; c < 3; ++c) {
        ASSERT_TRUE(near(skipped[i].second[c], clear[i].second[c], 2e-5)) << clear[i].first;
      }
    }
  }
}

// With no sky to fit around it (the plate is transparent beyond the disc), the disc is
// composited as if the plate's sky were preserved: the plate under it shows through.
TEST_F(LocalSky, WithNoSkyAroundTheDiscThePlateIsPreserved) {
  scene.source().connect(imageFormat(), [](int x, int y) {
    return fromDisc(x, y) < 1.2 * discRadius ? Rgba{0.1f, 0.2f, 0.3f, 1} : Rgba{};
  });
  ASSERT_EQ(scene.render(), kOfxStatOK);
  const std::vector<Rgba> rebuilt = snapshot(scene.frame());
  scene.set("integration", 0);
  ASSERT_EQ(scene.render(), kOfxStatOK);
  EXPECT_TRUE(std::ranges::equal(snapshot(scene.frame()), rebuilt, sameBits));
}

// Rings whose pixel columns lie beyond the range of int sample nothing, as off the plate.
TEST_F(LocalSky, ADiscBeyondThePixelRangeFindsNoSky) {
  scene.source().connect(imageFormat(), uniform({0.1f, 0.2f, 0.3f, 1}));
  scene.source().setRegionOfDefinition({-1e9, 0, 1e9, 54});
  scene.set("centerX", 2);  // 3e9 canonical units to the right
  ASSERT_EQ(scene.render(), kOfxStatOK);
  const std::vector<Rgba> rebuilt = snapshot(scene.frame());
  scene.set("integration", 0);
  ASSERT_EQ(scene.render(), kOfxStatOK);
  EXPECT_TRUE(std::ranges::equal(snapshot(scene.frame()), rebuilt, sameBits));
}

}  // namespace
}  // namespace tavrin::test
