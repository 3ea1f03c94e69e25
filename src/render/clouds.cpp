#include "render/clouds.h"

#include <cmath>

#include "render/renderer.h"
#include "render/smoothstep.h"

namespace tavrin {
namespace {

constexpr std::uint32_t columnPrime = 73856093u;
constexpr std::uint32_t rowPrime = 19349663u;
constexpr double largestHash = 4294967295.0;
constexpr double wrap = 4294967296.0;                 // 2^32
constexpr double int64Range = 9223372036854775808.0;  // 2^63
constexpr int octaves = 5;

// floor(coordinate) modulo 2^32. Beyond the 32-bit range a direct conversion would be
// undefined; reducing first keeps the pattern defined and continuous at any magnitude.
// A non-finite coordinate has no lattice cell and takes cell 0.
std::uint32_t latticeIndex(double cell) {
  if (!std::isfinite(cell)) return 0;
  if (std::fabs(cell) >= int64Range) cell = std::fmod(cell, wrap);
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(cell));
}

// Offset within the lattice cell, in [0, 1].
double cellOffset(double coordinate, double cell) {
  const double f = coordinate - cell;
  return f > 0 ? (f < 1 ? f : 1.0) : 0.0;
}

// Value of lattice corner (i, j), given the corner indices already multiplied by their primes.
double cornerValue(std::uint32_t column, std::uint32_t row) {
  return latticeHash(column ^ row) / largestHash;
}

}  // namespace

std::uint32_t latticeHash(std::uint32_t v) {
  v ^= v >> 16;
  v *= 0x7feb352du;
  v ^= v >> 15;
  v *= 0x846ca68bu;
  v ^= v >> 16;
  return v;
}

double valueNoise(double x, double y) {
  const double cellX = std::floor(x);
  const double cellY = std::floor(y);
  const double wx = smoothstep(cellOffset(x, cellX));
  const double wy = smoothstep(cellOffset(y, cellY));
  const std::uint32_t column = latticeIndex(cellX) * columnPrime;
  const std::uint32_t row = latticeIndex(cellY) * rowPrime;
  const std::uint32_t nextColumn = column + columnPrime;
  const std::uint32_t nextRow = row + rowPrime;
  return (1.0 - wy) * ((1.0 - wx) * cornerValue(column, row) + wx * cornerValue(nextColumn, row)) +
         wy * ((1.0 - wx) * cornerValue(column, nextRow) + wx * cornerValue(nextColumn, nextRow));
}

double cloudNoise(double x, double y) {
  double n = 0.0;
  double amplitude = 0.56;
  for (int octave = 0; octave < octaves; ++octave) {
    n += amplitude * valueNoise(x, y);
    x = 2.03 * x + 17.1;
    y = 2.03 * y - 11.7;
    amplitude = 0.48 * amplitude;
  }
  return n;
}

double cloudDensity(const Renderer& r, double x, double y) {
  const Settings& s = r.settings;
  const Frame& f = r.frame;
  const double noiseX =
      3.0 * s.cloudScale * (x - f.left) / f.height + f.seconds * s.cloudSpeed * f.width / f.height;
  const double noiseY = 3.0 * s.cloudScale * (y - f.bottom) / f.height;
  const double lo = 0.66 - 0.45 * s.clouds;
  const double hi = lo + 0.2 * s.cloudSoftness;
  return smoothstep((cloudNoise(noiseX, noiseY) - lo) / (hi - lo)) * s.clouds;
}

}  // namespace tavrin
