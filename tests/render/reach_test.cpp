/*
 * Renders a small grey Moon with renderSharp and checks that skipping work beyond the reach does
 * not show. The first test averages Renderer::pixel over each pixel's full sample lattice and
 * demands the same bits; the second compares a renderer that cuts the glow with one that does not,
 * and allows a millionth of difference after compositing. Both start from smallMoon and let each
 * case change the settings before the Renderer is built, since its constructor derives values from
 * them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "render/composite.h"
#include "render/pixel.h"
#include "render/rasterise.h"
#include "render/supersample.h"
#include "scene.h"

// The renderer shades the disc and its glow only within their reach and takes every other
// pixel as the sky alone; the glow is cut where it is too faint to matter.
namespace tavrin {
namespace {

constexpr std::int32_t frameWidth = 160;
constexpr std::int32_t frameHeight = 90;

// Mips are built before the map moves into the assets: assetsOf returns a pointer to const,
// through which the map can no longer be changed.
std::shared_ptr<const Assets> greyMoon() {
  Map map = test::uniformMap({0.4f, 0.35f, 0.3f});
  map.buildMips();
  return test::assetsOf(std::move(map));
}

// A disc a few pixels wide, with a glow reaching a few radii, in a 160 × 90 frame.
Settings smallMoon() {
  // At scale 1 the disc lies at (0.4 · 160, 0.6 · 90) = (64, 54) with a radius of 90 · 0.05 / 2 =
  // 2.25 pixels.
  Settings s = test::neutralSettings();
  s.diameter = 0.05;
  s.centerX = 0.4;
  s.centerY = 0.6;
  s.halo = 0.3;
  s.haloWidth = 0.1;
  s.timeOfDay = 20;
  s.softness = 0;
  return s;
}

// The canonical size grows with the pixel pitch, so the frame holds 160 × 90 pixels at any scale.
// Scale 0.5 and aspect 2 give 640 × 180 units, at 4 × 2 units a pixel.
Frame frameOf(double scale = 1, double pixelAspect = 1) {
  return {0,           0, frameWidth / scale * pixelAspect, frameHeight / scale, scale, scale,
          pixelAspect, 0};
}

// In pixels, not canonical units; the origin may be negative, as in the padded case.
struct Rect {
  std::int32_t x0;
  std::int32_t y0;
  std::int32_t width;
  std::int32_t height;
};

std::vector<Pixel> sharp(const Renderer& renderer, Rect rect) {
  std::vector<Pixel> out(static_cast<std::size_t>(rect.width) *
                         static_cast<std::size_t>(rect.height));
  renderSharp(renderer, rect.x0, rect.y0, rect.width, rect.height, out.data(), {});
  return out;
}

// Renderer::pixel over the whole lattice of one pixel, summed in the renderer's order.
Pixel fullMean(const Renderer& renderer, std::int32_t column, std::int32_t row) {
  // Read from the renderer's validated settings, where quality is already a whole number: 0 gives
  // one sample, 2 gives 3 × 3.
  const int n = static_cast<int>(renderer.settings.quality) + 1;
  const double sx = renderer.frame.pixelAspect / renderer.frame.renderScaleX;
  const double sy = 1 / renderer.frame.renderScaleY;
  const double footprint = std::max(sx, sy) / n;
  PixelSum sum;
  // Rows outside, columns inside: floating-point sums depend on their order, and the result is
  // compared bit for bit.
  for (int j = 0; j < n; ++j) {
    const double y = ((j + 0.5) / n + row) * sy;
    for (int k = 0; k < n; ++k) {
      sum.add(renderer.pixel(((k + 0.5) / n + column) * sx, y, footprint, nullptr), 1.0);
    }
  }
  return sum.scaled(1.0 / (n * n));
}

// Stricter than ==, which takes 0 and −0 as equal; here they differ, while NaNs with the same bits
// match.
bool identical(Pixel a, Pixel b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string at(const char* name, std::int32_t column, std::int32_t row) {
  return std::string(name) + " at " + std::to_string(column) + "," + std::to_string(row);
}

TEST(Reach, EveryPixelIsBitForBitTheMeanOfFullySampledLattices) {
  struct Case {
    const char* name;
    void (*change)(Settings&);
    Frame frame;
    Rect rect;
  };
  const Rect whole{0, 0, frameWidth, frameHeight};
  const std::vector<Case> cases = {
      {"layer, draft", [](Settings& s) { s.quality = 0; }, frameOf(), whole},
      {"layer, high", [](Settings& s) { s.quality = 2; }, frameOf(), whole},
      {"generated sky, standard", [](Settings& s) { s.output = 2; }, frameOf(), whole},
      {"generated sky under clouds",
       [](Settings& s) {
         s.output = 2;
         s.clouds = 0.6;
       },
       frameOf(), whole},
      {"layer under clouds", [](Settings& s) { s.clouds = 0.6; }, frameOf(), whole},
      {"turned, crescent, half opaque",
       [](Settings& s) {
         s.rotation = 40;
         s.phase = 0.2;
         s.phaseOrientation = 70;
         s.opacity = 0.5;
         s.output = 2;
       },
       frameOf(), whole},
      {"scaled, wide pixels, padded rectangle",
       [](Settings& s) { s.quality = 2; },
       frameOf(0.5, 2),
       {-7, -5, 60, 55}},
      {"disc across the frame's corner",
       [](Settings& s) {
         // The centre falls at (−1.6, 90), closer to the corner (0, 90) than the radius of 2.25,
         // so a sliver of the disc stays in the frame.
         s.centerX = -0.01;
         s.centerY = 1.0;
         s.output = 2;
       },
       frameOf(), whole},
      {"no glow", [](Settings& s) { s.halo = 0; }, frameOf(), whole},
      {"new Moon", [](Settings& s) { s.phase = 0; }, frameOf(), whole},
      {"lunar eclipse",
       [](Settings& s) {
         s.event = 1;
         s.output = 2;
       },
       frameOf(), whole},
      {"solar eclipse",
       [](Settings& s) {
         s.event = 2;
         s.output = 2;
       },
       frameOf(), whole},
  };
  for (const Case& c : cases) {
    Settings s = smallMoon();
    c.change(s);
    const Renderer renderer(s, c.frame, greyMoon());
    const std::vector<Pixel> out = sharp(renderer, c.rect);
    for (std::int32_t row = 0; row < c.rect.height; ++row) {
      for (std::int32_t column = 0; column < c.rect.width; ++column) {
        const Pixel p = out[static_cast<std::size_t>(row * c.rect.width + column)];
        // The buffer counts from the rectangle's corner and fullMean from the frame's, hence the
        // offset. The first mismatch ends the test instead of reporting up to 14,400 pixels.
        ASSERT_TRUE(identical(p, fullMean(renderer, c.rect.x0 + column, c.rect.y0 + row)))
            << at(c.name, column, row);
      }
    }
  }
}

// Distance in Moon radii from the glow's centre to the centre of the pixel at (column, row),
// for a frame at scale 1 with square pixels and no disc rotation.
double glowDistance(const Renderer& r, std::int32_t column, std::int32_t row) {
  // At full Moon the Sun's x and y are 0 and the glow is centred on the disc; at first quarter it
  // sits 0.38 radii to the right.
  const double cx = r.discX + 0.38 * r.sunDirection.x * r.discRadius;
  const double cy = r.discY + 0.38 * r.sunDirection.y * r.discRadius;
  return std::hypot(column + 0.5 - cx, row + 0.5 - cy) / r.discRadius;
}

TEST(Reach, TheGlowCutChangesNoValueByMoreThanAMillionth) {
  struct Case {
    const char* name;
    void (*change)(Settings&);
  };
  // The brightest and widest glows the controls allow, over the sky and over a bright plate.
  const std::vector<Case> cases = {
      {"brightest, widest", [](Settings& s) { s.haloWidth = 2; }},
      {"brightest, narrowest", [](Settings& s) { s.haloWidth = 0.03; }},
      {"generated sky", [](Settings& s) { s.output = 2; }},
      {"under clouds",
       [](Settings& s) {
         s.output = 2;
         s.clouds = 0.5;
         s.haloWidth = 1;
       }},
      {"high, lunar eclipse",
       [](Settings& s) {
         s.quality = 2;
         s.event = 1;
         s.eclipseProgress = 0.1;
       }},
      {"quarter Moon", [](Settings& s) { s.phase = 0.25; }},
  };
  const Pixel plate{4, 3, 2, 1};
  int cutPixels = 0;
  for (const Case& c : cases) {
    Settings s = smallMoon();
    // The radius is now 0.225 pixels, so the farthest frame corner is about 490 radii away and
    // there is room for the glow to end inside the frame. One pixel spans 4.44 radii.
    s.diameter = 0.005;
    s.halo = 1;
    s.brightness = 8;
    s.atmosphere = 0;
    c.change(s);
    const Renderer cut(s, frameOf(), greyMoon());
    const Renderer uncut(s, frameOf(), greyMoon(), 0);
    // The distance checks below need a finite reach; against infinity they would fail for every
    // changed pixel.
    ASSERT_TRUE(std::isfinite(cut.glowReach)) << c.name;
    const Rect whole{0, 0, frameWidth, frameHeight};
    const std::vector<Pixel> a = sharp(cut, whole);
    const std::vector<Pixel> b = sharp(uncut, whole);
    for (std::int32_t row = 0; row < frameHeight; ++row) {
      for (std::int32_t column = 0; column < frameWidth; ++column) {
        const std::size_t i = static_cast<std::size_t>(row * frameWidth + column);
        if (identical(a[i], b[i])) continue;
        ++cutPixels;
        // Only pixels with a sample beyond the reach may change (half a diagonal inside it).
        EXPECT_GT(glowDistance(cut, column, row), cut.glowReach - 0.71 / cut.discRadius)
            << at(c.name, column, row);
        for (int mode = 0; mode < 3; ++mode) {
          const Pixel p = compositeScene(a[i], plate, {0.5, 0.5, 0.5}, mode, 0);
          const Pixel q = compositeScene(b[i], plate, {0.5, 0.5, 0.5}, mode, 0);
          EXPECT_NEAR(p.r, q.r, 1e-6) << at(c.name, column, row) << " mode " << mode;
          EXPECT_NEAR(p.g, q.g, 1e-6) << at(c.name, column, row) << " mode " << mode;
          EXPECT_NEAR(p.b, q.b, 1e-6) << at(c.name, column, row) << " mode " << mode;
          EXPECT_NEAR(p.a, q.a, 1e-6) << at(c.name, column, row) << " mode " << mode;
        }
        // A whole pixel of slack exceeds the half diagonal of 0.71, so all samples lie beyond the
        // reach and the layer must be exactly empty. With output 2 the sky fills these pixels.
        if (s.output == 1 && glowDistance(cut, column, row) > cut.glowReach + 1 / cut.discRadius) {
          EXPECT_TRUE(identical(a[i], Pixel{})) << at(c.name, column, row);
        }
      }
    }
  }
  // Without a changed pixel the checks inside the loop would never have run.
  EXPECT_GT(cutPixels, 0) << "the glow is cut somewhere in the frame";
}

}  // namespace
}  // namespace tavrin
