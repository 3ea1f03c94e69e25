#include "render/atmosphere.h"

#include <algorithm>
#include <cmath>

#include "render/maths.h"
#include "render/renderer.h"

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

// One channel of the generated sky: day and night gradients from the zenith (a = 0) to the
// horizon (a = 1), mixed by daylight d, plus the twilight band band·e·k near the horizon.
struct SkyChannel {
  double dayHorizon;
  double dayZenith;
  double nightHorizon;
  double nightZenith;
  double twilightBand;

  double at(double a, double e, double d, double k) const {
    return (dayHorizon * a + dayZenith * (1.0 - a)) * d +
           (nightHorizon * a + nightZenith * (1.0 - a)) * (1.0 - d) + twilightBand * e * k;
  }
};

constexpr SkyChannel skyRed{0.29, 0.042, 0.004, 0.0007, 0.16};
constexpr SkyChannel skyGreen{0.42, 0.2, 0.009, 0.0015, 0.038};
constexpr SkyChannel skyBlue{0.55, 0.48, 0.022, 0.004, 0.012};

// Nearness to the horizon: 1 at the bottom of the frame and below, 0 at the top and above.
double horizonWeight(const Frame& f, double y) {
  const double t = (y - f.bottom) / f.height;
  return t < 0 ? 1.0 : 1.0 - std::min(t, 1.0);
}

}  // namespace

double glow(const Renderer& r, double x, double y) {
  const double h = std::hypot(x - glowShift * r.sunDirection.x, y - glowShift * r.sunDirection.y);
  if (h > r.glowReach) return 0.0;
  const Settings& s = r.settings;
  return std::exp(-std::max(h - glowCore, 0.0) / (s.haloWidth + glowFalloff)) * s.halo *
         glowStrength * r.litFraction * r.eclipseGlowFactor * r.exposure;
}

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

Rgb cloudColour(double dl) {
  return {0.55 * dl + 0.012 * (1.0 - dl), 0.58 * dl + 0.017 * (1.0 - dl),
          0.63 * dl + 0.028 * (1.0 - dl)};
}

Rgb Renderer::background(double /*x*/, double y) const {
  const double q = horizonWeight(frame, y);
  const double a = std::pow(q, 2.4);
  const double e = std::pow(q, 4.0);
  const double d = daylight;
  const double k = twilight;
  return gradeSky({skyRed.at(a, e, d, k), skyGreen.at(a, e, d, k), skyBlue.at(a, e, d, k)});
}

Rgb Renderer::gradeSky(Rgb colour) const { return skyExposure * product(colour, skyWarmthGain); }

}  // namespace tavrin
