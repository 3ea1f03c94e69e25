// Frames rendered from the sky mode's control values: the lit side of the disc faces where the
// Sun is and lunar north lies where the Moon's axis points, both worked out on the horizon.

#include <gtest/gtest.h>

#include <cmath>

#include "render/scene.h"
#include "sky/degrees.h"
#include "sky/horizon.h"
#include "sky/instant.h"
#include "sky/sky_controls.h"

namespace tavrin::test {
namespace {

struct Shot {
  const char* time;
  sky::Site site;
};

constexpr Shot shots[] = {
    {"2024-04-12T20:30Z", {38.72, -9.14, 50}},    // young crescent after sunset, Lisbon
    {"2024-04-01T07:00Z", {38.72, -9.14, 50}},    // last quarter in the morning
    {"2024-04-12T08:30Z", {-33.87, 151.21, 20}},  // crescent, Sydney evening
    {"2024-10-20T18:00Z", {-33.87, 151.21, 20}},  // waning gibbous, Sydney morning
};

struct Sky {
  sky::SkyView view;
  Settings settings;
};

Sky skyOf(const Shot& shot) {
  sky::SkyControls c;
  c.mode = 1;
  c.time = shot.time;
  c.site = shot.site;
  const sky::SkyView view = sky::skyView(sky::frameInstant(c, 0), shot.site);
  Settings settings = sky::skySettings(neutralSettings(), view, c);
  settings.sizing = 0;  // the disc of testFrame(), not the real size in an 18° field
  return {view, settings};
}

// Canonical position of a point of the disc in testFrame(): angle counter-clockwise from +x.
struct Point {
  double x, y;
};
Point onDisc(double radius, double angle) {
  return {800 + 125 * radius * sky::cosDeg(angle), 500 + 125 * radius * sky::sinDeg(angle)};
}

// The direction of the light's centroid over the disc.
double litDirection(const Renderer& r) {
  double sx = 0;
  double sy = 0;
  for (double radius = 0.1; radius < 1; radius += 0.1) {
    for (double angle = 0; angle < 360; angle += 2) {
      const Point p = onDisc(radius, angle);
      const Pixel px = r.pixel(p.x, p.y, 0.5, nullptr);
      const double light = px.r + px.g + px.b;
      sx += light * radius * sky::cosDeg(angle);
      sy += light * radius * sky::sinDeg(angle);
    }
  }
  return sky::atan2Deg(sy, sx);
}

// The direction from the centre of the rim point nearest the map's north pole: the coordinate
// map holds v / 4 over the constant blue, whatever the light.
double northDirection(const Renderer& r) {
  double best = 2;
  double found = 0;
  for (double angle = 0; angle < 360; angle += 0.5) {
    const Point p = onDisc(0.97, angle);
    const Pixel px = r.pixel(p.x, p.y, 0.5, nullptr);
    const double v = px.g / px.b * 0.25;
    if (v < best) {
      best = v;
      found = angle;
    }
  }
  return found;
}

TEST(SkyFrames, TheLitSideFacesTheSun) {
  for (const Shot& shot : shots) {
    const Sky sky = skyOf(shot);
    const Renderer r = rendererOf(sky.settings, assetsOf(uniformMap({0.5f, 0.5f, 0.5f})));
    EXPECT_NEAR(sky::wrap180(litDirection(r) - screenAngleOfSun(sky.view)), 0, 0.5) << shot.time;
  }
}

TEST(SkyFrames, LunarNorthLiesAlongTheAxis) {
  for (const Shot& shot : shots) {
    Sky sky = skyOf(shot);
    sky.settings.phase = 0.5;  // full, so that the whole rim is lit
    const Renderer r = rendererOf(sky.settings, assetsOf(coordinateMap()));
    const double expected = screenAngleOfNorth(sky.view, shot.site.latitude);
    EXPECT_NEAR(sky::wrap180(northDirection(r) - expected), 0, 0.5) << shot.time;
  }
}

}  // namespace
}  // namespace tavrin::test
