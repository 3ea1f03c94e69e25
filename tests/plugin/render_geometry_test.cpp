// Where the Moon lands in the output: the same canonical placement at any render scale, and a
// round disc on screen whatever the pixel aspect.

#include <gtest/gtest.h>

#include <cmath>

#include "ofx_image_effect.h"
#include "plugin/render_scene.h"
#include "support/near.h"

namespace tavrin::test {
namespace {

// The disc's coverage in canonical coordinates: its area, centre and spread on each axis.
struct Coverage {
  double area = 0;
  double x = 0;
  double y = 0;
  double spreadX = 0;  // standard deviations
  double spreadY = 0;
};

Coverage coverage(const host::Image& image) {
  const host::ImageFormat& format = image.format();
  const double sx = format.pixelAspect / format.renderScale[0];  // canonical units per pixel
  const double sy = 1 / format.renderScale[1];
  Coverage c;
  double xx = 0;
  double yy = 0;
  for (int y = format.bounds.y1; y < format.bounds.y2; ++y) {
    for (int x = format.bounds.x1; x < format.bounds.x2; ++x) {
      const double alpha = image.pixel(x, y)[3];
      const double cx = (x + 0.5) * sx;
      const double cy = (y + 0.5) * sy;
      c.area += alpha * sx * sy;
      c.x += alpha * cx;
      c.y += alpha * cy;
      xx += alpha * cx * cx;
      yy += alpha * cy * cy;
    }
  }
  const double weight = c.area / (sx * sy);
  c.x /= weight;
  c.y /= weight;
  c.spreadX = std::sqrt(xx / weight - c.x * c.x);
  c.spreadY = std::sqrt(yy / weight - c.y * c.y);
  return c;
}

// The transparent layer of a disc without glow, into an output of this format.
Coverage discIn(const host::ImageFormat& output) {
  const RenderScene scene;
  scene.set("output", 1);
  scene.set("halo", 0);
  scene.set("quality", 2);
  scene.set("centerX", 0.4);
  scene.output().connect(output);
  EXPECT_EQ(scene.render(), kOfxStatOK);
  return coverage(scene.frame());
}

TEST(Geometry, HalfRenderScaleRendersTheSameMoonAtHalfResolution) {
  const Coverage full = discIn(imageFormat());
  host::ImageFormat half = imageFormat({0, 0, 48, 27});
  half.renderScale = {0.5, 0.5};
  const Coverage proxy = discIn(half);
  EXPECT_TRUE(near(full.x, 0.4 * 96, 1e-3));
  EXPECT_TRUE(near(full.y, 27, 1e-3));
  EXPECT_TRUE(near(proxy.x, full.x, 2e-3));
  EXPECT_TRUE(near(proxy.y, full.y, 2e-3));
  EXPECT_TRUE(near(proxy.area, full.area, 2e-2));
}

TEST(Geometry, PixelAspectTwoKeepsTheDiscRound) {
  host::ImageFormat wide = imageFormat({0, 0, 48, 54});
  wide.pixelAspect = 2;
  const Coverage disc = discIn(wide);
  const Coverage square = discIn(imageFormat());
  EXPECT_TRUE(near(disc.x, square.x, 2e-3));
  EXPECT_TRUE(near(disc.y, square.y, 2e-3));
  EXPECT_TRUE(near(disc.spreadX, disc.spreadY, 2e-2));
  EXPECT_TRUE(near(disc.spreadY, square.spreadY, 2e-2));
  EXPECT_TRUE(near(disc.area, square.area, 2e-2));
}

}  // namespace
}  // namespace tavrin::test
