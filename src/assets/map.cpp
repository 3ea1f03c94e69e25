#include "assets/map.h"

#include <algorithm>
#include <array>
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

// Readers of texel i of a level, one for each form the level can hold its texels in; each
// gives the same floats a Texel holding them would.
struct FloatTexels {
  const Texel* texels;
  Texel operator()(std::size_t i) const { return texels[i]; }
};

struct CodeTexels {
  const std::uint8_t* codes;
  const std::array<float, 256>& values;
  Texel operator()(std::size_t i) const {
    const std::uint8_t* code = codes + 3 * i;
    return {values[code[0]], values[code[1]], values[code[2]]};
  }
};

struct StepTexels {
  const RgbOf<std::uint16_t>* steps;
  static constexpr float kStep = 1.0f / 65535.0f;
  Texel operator()(std::size_t i) const {
    return {steps[i].r * kStep, steps[i].g * kStep, steps[i].b * kStep};
  }
};

struct GreyTexels {
  const float* values;
  Texel operator()(std::size_t i) const { return {values[i], values[i], values[i]}; }
};

// Calls use with the reader of map's texels, or gives none for a map without texels; a branch
// or two per call (the base level of a colour map first, then float levels), none per texel.
template <class Result, class Use>
Result withTexels(const Map& map, Result none, Use&& use) {
  if (!map.codes.empty()) return use(CodeTexels{map.codes.data(), *map.codeValues});
  if (!map.texels.empty()) return use(FloatTexels{map.texels.data()});
  if (!map.grey.empty()) return use(GreyTexels{map.grey.data()});
  if (!map.steps.empty()) return use(StepTexels{map.steps.data()});
  return none;
}

std::size_t indexOf(const Map& map, std::int32_t row, std::int32_t column) {
  return static_cast<std::size_t>(row) * static_cast<std::size_t>(map.width) +
         static_cast<std::size_t>(column);
}

double bilinear(float t00, float t01, float t10, float t11, double fx, double fy) {
  return (1 - fy) * ((1 - fx) * double{t00} + fx * double{t01}) +
         fy * ((1 - fx) * double{t10} + fx * double{t11});
}

// Where a coordinate falls among a level's texel centres: the texel at or before it and the
// fraction of the way to the next. fmax/fmin also send a NaN coordinate to the map's edge
// instead of into an undefined integer conversion.
struct GridPosition {
  std::int32_t index = 0;
  double fraction = 0;
};

GridPosition rowPosition(const Map& map, double v) {
  const double y = map.height * std::fmin(std::fmax(v, 0.0), 1.0) - 0.5;
  const double rowFloor = std::floor(y);
  return {static_cast<std::int32_t>(rowFloor), y - rowFloor};
}

GridPosition columnPosition(const Map& map, double u) {
  const double x = map.width * std::fmax(u - std::floor(u), 0.0) - 0.5;
  const double columnFloor = std::floor(x);
  return {static_cast<std::int32_t>(columnFloor), x - columnFloor};
}

std::int32_t clampRow(const Map& map, std::int32_t row) {
  return std::clamp(row, 0, map.height - 1);
}

// Bilinear sample of one level: periodic in u (longitude), clamped in v (latitude), so that
// nothing is filtered across a pole.
template <class Texels>
Rgb bilinearSample(const Map& map, const Texels& texelAt, double u, double v) {
  const GridPosition row = rowPosition(map, v);
  const std::int32_t row0 = clampRow(map, row.index);
  const std::int32_t row1 = clampRow(map, row.index + 1);
  const GridPosition column = columnPosition(map, u);
  const std::int32_t col0 = wrapColumn(column.index, map.width);
  const std::int32_t col1 = wrapColumn(column.index + 1, map.width);
  const double fx = column.fraction;
  const double fy = row.fraction;

  const Texel t00 = texelAt(indexOf(map, row0, col0));
  const Texel t01 = texelAt(indexOf(map, row0, col1));
  const Texel t10 = texelAt(indexOf(map, row1, col0));
  const Texel t11 = texelAt(indexOf(map, row1, col1));
  return {bilinear(t00.r, t01.r, t10.r, t11.r, fx, fy),
          bilinear(t00.g, t01.g, t10.g, t11.g, fx, fy),
          bilinear(t00.b, t01.b, t10.b, t11.b, fx, fy)};
}

Rgb sampleLevel(const Map& map, double u, double v) {
  return withTexels(map, Rgb{},
                    [&](const auto& texels) { return bilinearSample(map, texels, u, v); });
}

// The uniform cubic B-spline's weights for the four texels around a point a fraction t past
// the second one's centre: non-negative, summing to 1.
std::array<double, 4> bsplineWeights(double t) {
  const double s = 1 - t;
  const double t2 = t * t;
  const double t3 = t2 * t;
  return {s * s * s / 6, (3 * t3 - 6 * t2 + 4) / 6, (-3 * t3 + 3 * t2 + 3 * t + 1) / 6, t3 / 6};
}

template <class Texels>
Rgb bsplineSample(const Map& map, const Texels& texelAt, double u, double v) {
  const GridPosition row = rowPosition(map, v);
  const GridPosition column = columnPosition(map, u);
  const std::array<double, 4> rowWeights = bsplineWeights(row.fraction);
  const std::array<double, 4> columnWeights = bsplineWeights(column.fraction);
  std::array<std::int32_t, 4> columns{};
  for (std::int32_t k = 0; k < 4; ++k) {
    columns[static_cast<std::size_t>(k)] = wrapColumn(column.index - 1 + k, map.width);
  }
  Rgb sum;
  for (std::int32_t j = 0; j < 4; ++j) {
    const std::int32_t r = clampRow(map, row.index - 1 + j);
    Rgb across;
    for (std::size_t k = 0; k < 4; ++k) {
      const Texel t = texelAt(indexOf(map, r, columns[k]));
      across = across + columnWeights[k] * Rgb{t.r, t.g, t.b};
    }
    sum = sum + rowWeights[static_cast<std::size_t>(j)] * across;
  }
  return sum;
}

Rgb mix(const Rgb& lower, const Rgb& upper, double f) {
  return {(1 - f) * lower.r + f * upper.r, (1 - f) * lower.g + f * upper.g,
          (1 - f) * lower.b + f * upper.b};
}

// Level (x, y) of the next coarser level: the box average of a 2×2 block of source, whose
// rows and columns clamp once a side has reached one texel.
template <class Texels>
Texel boxAverage(const Map& source, const Texels& texelAt, std::int32_t x, std::int32_t y) {
  const std::int32_t row0 = std::min(2 * y, source.height - 1);
  const std::int32_t row1 = std::min(2 * y + 1, source.height - 1);
  const std::int32_t col0 = std::min(2 * x, source.width - 1);
  const std::int32_t col1 = std::min(2 * x + 1, source.width - 1);
  const Texel a = texelAt(indexOf(source, row0, col0));
  const Texel b = texelAt(indexOf(source, row0, col1));
  const Texel c = texelAt(indexOf(source, row1, col0));
  const Texel d = texelAt(indexOf(source, row1, col1));
  const auto average = [](float p, float q, float r, float s) {
    return static_cast<float>(0.25 * double{p} + 0.25 * double{q} + 0.25 * double{r} +
                              0.25 * double{s});
  };
  return {average(a.r, b.r, c.r, d.r), average(a.g, b.g, c.g, d.g), average(a.b, b.b, c.b, d.b)};
}

std::uint16_t toSteps(float value) {
  return static_cast<std::uint16_t>(std::clamp(value, 0.0f, 1.0f) * 65535.0f + 0.5f);
}

// The next coarser level of source, as Texels or in steps. Odd sides truncate: the source's
// last column or row is dropped.
Map halved(const Map& source, bool steps) {
  Map level;
  level.width = std::max(1, source.width / 2);
  level.height = std::max(1, source.height / 2);
  const std::size_t count =
      static_cast<std::size_t>(level.width) * static_cast<std::size_t>(level.height);
  if (steps) {
    level.steps.resize(count);
  } else {
    level.texels.resize(count);
  }
  foundation::boundedParallel(
      static_cast<std::uint64_t>(level.height), 16, [] {},
      [&](std::size_t y) {
        const auto row = static_cast<std::int32_t>(y);
        const std::size_t first = y * static_cast<std::size_t>(level.width);
        withTexels(source, false, [&](const auto& texels) {
          for (std::int32_t x = 0; x < level.width; ++x) {
            const Texel average = boxAverage(source, texels, x, row);
            const std::size_t i = first + static_cast<std::size_t>(x);
            if (steps) {
              level.steps[i] = {toSteps(average.r), toSteps(average.g), toSteps(average.b)};
            } else {
              level.texels[i] = average;
            }
          }
          return true;
        });
      });
  return level;
}

}  // namespace

std::size_t Map::texelCount() const {
  if (!codes.empty()) return codes.size() / 3;
  if (!grey.empty()) return grey.size();
  if (!steps.empty()) return steps.size();
  return texels.size();
}

Texel Map::texel(std::size_t i) const {
  return withTexels(*this, Texel{}, [&](const auto& read) { return read(i); });
}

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

Rgb Map::sampleSmooth(double u, double v) const {
  return withTexels(*this, Rgb{},
                    [&](const auto& read) { return bsplineSample(*this, read, u, v); });
}

Rgb Map::sampleAtLevel(double u, double v, double lod) const {
  if (!(lod > 0)) return sampleSmooth(u, v);
  if (lod >= 1) return sample(u, v, lod);
  return mix(sampleSmooth(u, v), sample(u, v, lod), lod);
}

void Map::buildMips() {
  mips.clear();
  if (texelCount() == 0) return;
  const bool inSteps = !codes.empty() && texelCount() > kShippedTexels;
  const Map* source = this;
  while (source->width > 1 || source->height > 1) {
    mips.push_back(halved(*source, inSteps));
    source = &mips.back();
  }
}

}  // namespace tavrin
