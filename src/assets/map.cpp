#include "assets/map.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "foundation/bounded_parallel.h"

namespace tavrin {
namespace {

// Non-negative remainder: column -1 is the last column, column `width` is column 0.
std::int32_t wrapColumn(std::int32_t column, std::int32_t width) {
  return ((column % width) + width) % width;
}

const Texel& texelAt(const Map& map, std::int32_t row, std::int32_t column) {
  return map.texels[static_cast<std::size_t>(row) * static_cast<std::size_t>(map.width) +
                    static_cast<std::size_t>(column)];
}

double bilinear(float t00, float t01, float t10, float t11, double fx, double fy) {
  return (1 - fy) * ((1 - fx) * double{t00} + fx * double{t01}) +
         fy * ((1 - fx) * double{t10} + fx * double{t11});
}

// Bilinear sample of one level: periodic in u (longitude), clamped in v (latitude), so that
// nothing is filtered across a pole. fmax/fmin also send a NaN coordinate to the map's edge
// instead of into an undefined integer conversion.
Rgb sampleLevel(const Map& map, double u, double v) {
  if (map.texels.empty()) return {};

  const double y = map.height * std::fmin(std::fmax(v, 0.0), 1.0) - 0.5;
  const double rowFloor = std::floor(y);
  const double fy = y - rowFloor;
  const auto row = static_cast<std::int32_t>(rowFloor);
  const std::int32_t row0 = std::clamp(row, 0, map.height - 1);
  const std::int32_t row1 = std::clamp(row + 1, 0, map.height - 1);

  const double x = map.width * std::fmax(u - std::floor(u), 0.0) - 0.5;
  const double columnFloor = std::floor(x);
  const double fx = x - columnFloor;
  const auto column = static_cast<std::int32_t>(columnFloor);
  const std::int32_t col0 = wrapColumn(column, map.width);
  const std::int32_t col1 = wrapColumn(column + 1, map.width);

  const Texel& t00 = texelAt(map, row0, col0);
  const Texel& t01 = texelAt(map, row0, col1);
  const Texel& t10 = texelAt(map, row1, col0);
  const Texel& t11 = texelAt(map, row1, col1);
  return {bilinear(t00.r, t01.r, t10.r, t11.r, fx, fy),
          bilinear(t00.g, t01.g, t10.g, t11.g, fx, fy),
          bilinear(t00.b, t01.b, t10.b, t11.b, fx, fy)};
}

Rgb mix(const Rgb& lower, const Rgb& upper, double f) {
  return {(1 - f) * lower.r + f * upper.r, (1 - f) * lower.g + f * upper.g,
          (1 - f) * lower.b + f * upper.b};
}

// Level (x, y) of the next coarser level: the box average of a 2×2 block of source, whose
// rows and columns clamp once a side has reached one texel.
Texel boxAverage(const Map& source, std::int32_t x, std::int32_t y) {
  const std::int32_t row0 = std::min(2 * y, source.height - 1);
  const std::int32_t row1 = std::min(2 * y + 1, source.height - 1);
  const std::int32_t col0 = std::min(2 * x, source.width - 1);
  const std::int32_t col1 = std::min(2 * x + 1, source.width - 1);
  const Texel& a = texelAt(source, row0, col0);
  const Texel& b = texelAt(source, row0, col1);
  const Texel& c = texelAt(source, row1, col0);
  const Texel& d = texelAt(source, row1, col1);
  const auto average = [](float p, float q, float r, float s) {
    return static_cast<float>(0.25 * double{p} + 0.25 * double{q} + 0.25 * double{r} +
                              0.25 * double{s});
  };
  return {average(a.r, b.r, c.r, d.r), average(a.g, b.g, c.g, d.g), average(a.b, b.b, c.b, d.b)};
}

// Odd sides truncate: the source's last column or row is dropped.
Map halved(const Map& source) {
  Map level;
  level.width = std::max(1, source.width / 2);
  level.height = std::max(1, source.height / 2);
  level.texels.resize(static_cast<std::size_t>(level.width) *
                      static_cast<std::size_t>(level.height));
  foundation::boundedParallel(
      static_cast<std::uint64_t>(level.height), 16, [] {},
      [&](std::size_t y) {
        const auto row = static_cast<std::int32_t>(y);
        Texel* out = level.texels.data() + y * static_cast<std::size_t>(level.width);
        for (std::int32_t x = 0; x < level.width; ++x) out[x] = boxAverage(source, x, row);
      });
  return level;
}

}  // namespace

Rgb Map::sample(double u, double v, double lod) const {
  // NaN compares false here, so a NaN lod reads the base level.
  if (!(lod > 0) || mips.empty()) return sampleLevel(*this, u, v);

  const auto levels = static_cast<std::int32_t>(mips.size());
  const double clampedLod = std::min(lod, static_cast<double>(levels));
  const double lodFloor = std::floor(clampedLod);
  const auto k = static_cast<std::int32_t>(lodFloor);
  const double f = clampedLod - lodFloor;
  const Map& lower = k == 0 ? *this : mips[static_cast<std::size_t>(k - 1)];
  const Rgb lowerSample = sampleLevel(lower, u, v);
  if (f == 0) return lowerSample;
  const Map& upper = mips[static_cast<std::size_t>(std::min(k, levels - 1))];
  return mix(lowerSample, sampleLevel(upper, u, v), f);
}

void Map::buildMips() {
  mips.clear();
  if (texels.empty()) return;
  const Map* source = this;
  while (source->width > 1 || source->height > 1) {
    mips.push_back(halved(*source));
    source = &mips.back();
  }
}

}  // namespace tavrin
