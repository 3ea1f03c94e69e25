#include "assets/horizon_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <vector>

#include "assets/assets.h"
#include "assets/lunar_heights.h"
#include "foundation/bounded_parallel.h"

namespace tavrin {
namespace {

constexpr double pi = std::numbers::pi;
constexpr std::int32_t largestWidth = 1440;
constexpr std::int32_t largestHeight = 720;

// Distances along each ray, in texels of the grid's equator: every texel up to 12, then
// growing by a fifth per step to about 90 texels (680 km on the shipped grid), beyond which
// the sphere's drop hides any relief the Moon has at relief 2.
std::vector<double> rayTexels() {
  std::vector<double> steps;
  for (int d = 1; d <= 12; ++d) steps.push_back(d);
  for (double d = 12 * 1.2; d < 92; d *= 1.2) steps.push_back(d);
  return steps;
}

// The heights resampled on the horizon grid, each row followed by its first W + 1 texels again
// so that a shifted read of a row never needs a wrap.
struct PaddedHeights {
  std::int32_t width;
  std::int32_t height;
  std::vector<float> values;

  std::size_t stride() const { return 2 * static_cast<std::size_t>(width) + 1; }
  const float* row(std::int32_t r) const { return values.data() + stride() * r; }
};

PaddedHeights resampled(const Assets& maps) {
  const Map& source = heightMap(maps);
  PaddedHeights grid{
      std::min(source.width, largestWidth), std::min(source.height, largestHeight), {}};
  const double lod = std::max(std::log2(static_cast<double>(source.width) / grid.width), 0.0);
  grid.values.resize(grid.stride() * static_cast<std::size_t>(grid.height));
  foundation::boundedParallel(
      static_cast<std::uint64_t>(grid.height), 16, [] {},
      [&](std::size_t y) {
        float* out = grid.values.data() + grid.stride() * y;
        const double v = (static_cast<double>(y) + 0.5) / grid.height;
        for (std::int32_t x = 0; x < grid.width; ++x) {
          const double u = (x + 0.5) / grid.width;
          out[x] = static_cast<float>(heightKm(maps, u, v, lod));
        }
        std::copy(out, out + grid.width, out + grid.width);
        out[2 * static_cast<std::size_t>(grid.width)] = out[0];
      });
  return grid;
}

// Where one step of one ray lands from a texel of one row: a column offset in [0, W) with
// its fraction, two clamped rows with theirs, and the step's distance terms.
struct Landing {
  std::int32_t column;
  float columnFraction;
  std::int32_t row0;
  std::int32_t row1;
  float rowFraction;
  float inverseKm;  // 1 / d
  float drop;       // d / 2R, the sphere's fall below the tangent plane, as a tangent
};

// Along the great circle leaving latitude `lat` at azimuth `az` for distance d km.
Landing landing(const PaddedHeights& grid, std::int32_t row, double lat, double az, double km) {
  const double delta = km / moonRadiusKm;
  const double lat2 = std::asin(std::clamp(
      std::sin(lat) * std::cos(delta) + std::cos(lat) * std::sin(delta) * std::cos(az), -1.0, 1.0));
  const double dlon = std::atan2(std::sin(az) * std::sin(delta) * std::cos(lat),
                                 std::cos(delta) - std::sin(lat) * std::sin(lat2));
  const double columns = dlon / (2 * pi) * grid.width;
  const double columnFloor = std::floor(columns);
  const auto shift = static_cast<std::int32_t>(columnFloor);
  const double rows = row + (lat - lat2) / pi * grid.height;
  const double rowFloor = std::floor(rows);
  const auto r = static_cast<std::int32_t>(rowFloor);
  return {((shift % grid.width) + grid.width) % grid.width,
          static_cast<float>(columns - columnFloor),
          std::clamp(r, 0, grid.height - 1),
          std::clamp(r + 1, 0, grid.height - 1),
          static_cast<float>(rows - rowFloor),
          static_cast<float>(1.0 / km),
          static_cast<float>(km / (2 * moonRadiusKm))};
}

std::int16_t quantised(float tangent) {
  const double steps = std::round(tangent / HorizonMap::tangentStep);
  return static_cast<std::int16_t>(std::clamp(steps, -32767.0, 32767.0));
}

// One row of the map: for every sector and step, the tangents of all the row's texels at once
// (a loop over contiguous heights with fixed weights), keeping the largest per relief.
void horizonRow(const PaddedHeights& grid, const std::vector<double>& steps, double texelKm,
                std::int32_t row, std::int16_t* out) {
  const auto width = static_cast<std::size_t>(grid.width);
  const double lat = pi / 2 - pi * (row + 0.5) / grid.height;
  const float* own = grid.row(row);
  std::vector<float> best1(width);
  std::vector<float> best2(width);
  for (int s = 0; s < HorizonMap::sectors; ++s) {
    const double az = 2 * pi * s / HorizonMap::sectors;
    std::fill(best1.begin(), best1.end(), -std::numeric_limits<float>::max());
    std::fill(best2.begin(), best2.end(), -std::numeric_limits<float>::max());
    for (const double step : steps) {
      const Landing l = landing(grid, row, lat, az, step * texelKm);
      const float* a = grid.row(l.row0) + l.column;
      const float* b = grid.row(l.row1) + l.column;
      const float fx = l.columnFraction;
      const float fy = l.rowFraction;
      for (std::size_t x = 0; x < width; ++x) {
        const float top = a[x] + fx * (a[x + 1] - a[x]);
        const float bottom = b[x] + fx * (b[x + 1] - b[x]);
        const float rise = (top + fy * (bottom - top) - own[x]) * l.inverseKm;
        best1[x] = std::max(best1[x], rise - l.drop);
        best2[x] = std::max(best2[x], 2.0f * rise - l.drop);
      }
    }
    for (std::size_t x = 0; x < width; ++x) {
      std::int16_t* texel = out + (x * HorizonMap::sectors + s) * HorizonMap::reliefs;
      texel[0] = quantised(best1[x]);
      texel[1] = quantised(best2[x]);
    }
  }
}

}  // namespace

HorizonMap buildHorizons(const Assets& maps) {
  HorizonMap horizons;
  if (heightMap(maps).texelCount() == 0) return horizons;
  const PaddedHeights grid = resampled(maps);
  const std::vector<double> steps = rayTexels();
  const double texelKm = 2 * pi * moonRadiusKm / grid.width;
  constexpr std::size_t perTexel = HorizonMap::sectors * HorizonMap::reliefs;
  const std::size_t perRow = perTexel * static_cast<std::size_t>(grid.width);
  horizons.width = grid.width;
  horizons.height = grid.height;
  horizons.tangents.resize(perRow * static_cast<std::size_t>(grid.height));
  foundation::boundedParallel(
      static_cast<std::uint64_t>(grid.height), 4, [] {},
      [&](std::size_t y) {
        horizonRow(grid, steps, texelKm, static_cast<std::int32_t>(y),
                   horizons.tangents.data() + perRow * y);
      });
  return horizons;
}

double HorizonMap::tangent(double u, double v, double azimuth, double relief) const {
  if (empty() || !(relief > 0)) return 0.0;
  // t(k) = k·t1 up to relief 1, then (2 − k)·t1 + (k − 1)·t2.
  const double w1 = relief < 1 ? relief : 2.0 - relief;
  const double w2 = relief < 1 ? 0.0 : relief - 1.0;

  const double y = height * std::fmin(std::fmax(v, 0.0), 1.0) - 0.5;
  const double rowFloor = std::floor(y);
  const double fy = y - rowFloor;
  const auto row = static_cast<std::int32_t>(rowFloor);
  const std::int32_t rows[2] = {std::clamp(row, 0, height - 1), std::clamp(row + 1, 0, height - 1)};

  const double x = width * std::fmax(u - std::floor(u), 0.0) - 0.5;
  const double columnFloor = std::floor(x);
  const double fx = x - columnFloor;
  const auto column = static_cast<std::int32_t>(columnFloor);
  const std::int32_t columns[2] = {((column % width) + width) % width,
                                   ((column + 1) % width + width) % width};

  const double a = azimuth / (2 * pi) * sectors;
  const double sectorFloor = std::floor(a);
  const double fa = std::isfinite(a) ? a - sectorFloor : 0.0;
  const int s0 =
      std::isfinite(a)
          ? ((static_cast<int>(std::fmod(sectorFloor, sectors)) % sectors) + sectors) % sectors
          : 0;
  const int s1 = (s0 + 1) % sectors;

  double total = 0;
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 2; ++i) {
      const std::int16_t* texel =
          tangents.data() + (static_cast<std::size_t>(rows[j]) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(columns[i])) *
                                sectors * reliefs;
      const double t0 = w1 * texel[s0 * reliefs] + w2 * texel[s0 * reliefs + 1];
      const double t1 = w1 * texel[s1 * reliefs] + w2 * texel[s1 * reliefs + 1];
      const double weight = (j == 0 ? 1 - fy : fy) * (i == 0 ? 1 - fx : fx);
      total += weight * (t0 + fa * (t1 - t0));
    }
  }
  return total * tangentStep;
}

}  // namespace tavrin
