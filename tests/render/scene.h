#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "assets/assets.h"
#include "look/settings.h"
#include "render/frame.h"
#include "render/renderer.h"
#include "support/near.h"

// Small synthetic scenes for the renderer's tests: maps whose samples are known by hand, a
// neutral look and a frame whose disc sits at exact canonical coordinates.
namespace tavrin::test {

inline Map mapOf(int width, int height, const std::function<Texel(int column, int row)>& texel) {
  Map map;
  map.width = width;
  map.height = height;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) map.texels.push_back(texel(column, row));
  }
  return map;
}

inline Map uniformMap(Texel t) {
  return mapOf(8, 4, [t](int, int) { return t; });
}

// Red holds u and green holds v of the texel centre, so a bilinear sample away from the
// edges returns its own map coordinates.
inline Map coordinateMap() {
  constexpr int width = 64;
  constexpr int height = 32;
  return mapOf(width, height, [](int column, int row) {
    return Texel{static_cast<float>((column + 0.5) / width),
                 static_cast<float>((row + 0.5) / height), 0.25f};
  });
}

inline std::shared_ptr<const Assets> assetsOf(Map albedo) {
  auto assets = std::make_shared<Assets>();
  assets->albedo = std::move(albedo);
  return assets;
}

inline std::shared_ptr<const Assets> assetsOf(Map albedo, Map elevation) {
  auto assets = std::make_shared<Assets>();
  assets->albedo = std::move(albedo);
  assets->elevation = std::move(elevation);
  assets->hasElevation = true;
  return assets;
}

// No atmosphere, grade, glow, clouds or earthshine; the map's own colour; full Moon; the
// layer alone; a disc of radius 125 at (800, 500) in testFrame().
inline Settings neutralSettings() {
  Settings s;
  s.phase = 0.5;
  s.earthshine = 0;
  s.saturation = 1;
  s.contrast = 1;
  s.detail = 1;
  s.relief = 0;
  s.atmosphere = 0;
  s.halo = 0;
  s.clouds = 0;
  s.output = 1;
  s.centerX = 0.5;
  s.centerY = 0.5;
  s.diameter = 0.25;
  return s;
}

inline Frame testFrame(double seconds = 0) { return {0, 0, 1600, 1000, 1, 1, 1, seconds}; }

inline Renderer rendererOf(const Settings& s, std::shared_ptr<const Assets> maps,
                           Frame f = testFrame()) {
  return Renderer(s, f, std::move(maps));
}

inline void expectNear(Rgb actual, Rgb expected, double tol) {
  EXPECT_TRUE(near(actual.r, expected.r, tol)) << "red";
  EXPECT_TRUE(near(actual.g, expected.g, tol)) << "green";
  EXPECT_TRUE(near(actual.b, expected.b, tol)) << "blue";
}

inline void expectNear(Vector3 actual, Vector3 expected, double tol) {
  EXPECT_TRUE(near(actual.x, expected.x, tol)) << "x";
  EXPECT_TRUE(near(actual.y, expected.y, tol)) << "y";
  EXPECT_TRUE(near(actual.z, expected.z, tol)) << "z";
}

}  // namespace tavrin::test
