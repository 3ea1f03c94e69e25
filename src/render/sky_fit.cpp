#include "render/sky_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "render/renderer.h"

namespace tavrin {
namespace {

constexpr int kRings = 3;
constexpr int kSamplesPerRing = 64;
constexpr std::size_t kMinSamples = 6;
constexpr int kIterations = 4;
constexpr double kMinAlpha = 0.9;  // below this the plate is too transparent to show its sky
constexpr double kSingularPivot = 1e-10;

struct Sample {
  double u;  // model coordinates
  double v;
  Rgb color;   // unpremultiplied
};

// Rows are the basis terms (1, u, v); columns are red, green, blue or the basis again.
using Matrix = std::array<std::array<double, 3>, 3>;

std::array<double, 3> basis(const Sample& sample) { return {1, sample.u, sample.v}; }
std::array<double, 3> channels(const Rgb& color) { return {color.r, color.g, color.b}; }
Rgb fromChannels(const std::array<double, 3>& rgb) { return {rgb[0], rgb[1], rgb[2]}; }

// The plane itself, unclamped, at model coordinates (u, v).
Rgb plane(const SkyModel& model, double u, double v) {
  return {model.base.r + model.slopeU.r * u + model.slopeV.r * v,
          model.base.g + model.slopeU.g * u + model.slopeV.g * v,
          model.base.b + model.slopeU.b * u + model.slopeV.b * v};
}

// The quotient is formed in single precision, as the plate stores it. Checking the quotient
// rather than the premultiplied values also rejects finite colours that overflow float when
// divided by alpha.
std::optional<Rgb> opaqueColor(Pixel pixel) {
  if (!(static_cast<double>(pixel.a) > kMinAlpha)) return std::nullopt;
  const float red = pixel.r / pixel.a;
  const float green = pixel.g / pixel.a;
  const float blue = pixel.b / pixel.a;
  if (!std::isfinite(red) || !std::isfinite(green) || !std::isfinite(blue)) return std::nullopt;
  return Rgb{red, green, blue};
}

// Rings at 1.35, 1.70 and 2.05 disc radii, each turned by 0.31 of an angular step against the
// previous one so that the rings do not sample the same directions.
std::vector<Sample> ringSamples(double discX, double discY, double discRadius,
                                const SourceSampler& sampler) {
  std::vector<Sample> samples;
  samples.reserve(kRings * kSamplesPerRing);
  for (int ring = 0; ring < kRings; ++ring) {
    const double g = 1.35 + 0.35 * ring;
    for (int k = 0; k < kSamplesPerRing; ++k) {
      const double theta = (k + 0.31 * ring) * 2 * std::numbers::pi / kSamplesPerRing;
      const double u = std::cos(theta) * g;
      const double v = std::sin(theta) * g;
      const Pixel pixel = sampler(discX + u * discRadius, discY + v * discRadius);
      if (const std::optional<Rgb> opaque = opaqueColor(pixel)) samples.push_back({u, v, *opaque});
    }
  }
  return samples;
}

struct NormalEquations {
  Matrix m{};  // weighted Gram matrix of the basis
  Matrix r{};  // weighted basis times colour
};

NormalEquations normalEquations(const std::vector<Sample>& samples,
                                const std::vector<double>& weights) {
  NormalEquations equations;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const std::array<double, 3> phi = basis(samples[i]);
    const std::array<double, 3> rgb = channels(samples[i].color);
    for (std::size_t a = 0; a < 3; ++a) {
      for (std::size_t b = 0; b < 3; ++b) equations.m[a][b] += weights[i] * phi[a] * phi[b];
      for (std::size_t c = 0; c < 3; ++c) equations.r[a][c] += weights[i] * phi[a] * rgb[c];
    }
  }
  return equations;
}

// Gauss–Jordan elimination with partial pivoting, all three colour columns at once.
std::optional<Matrix> solve(NormalEquations equations) {
  Matrix& m = equations.m;
  Matrix& r = equations.r;
  for (std::size_t col = 0; col < 3; ++col) {
    std::size_t pivot = col;
    for (std::size_t row = col + 1; row < 3; ++row) {
      if (std::fabs(m[row][col]) > std::fabs(m[pivot][col])) pivot = row;
    }
    std::swap(m[pivot], m[col]);
    std::swap(r[pivot], r[col]);
    if (std::fabs(m[col][col]) < kSingularPivot) return std::nullopt;
    const double divisor = m[col][col];
    const double reciprocal = 1 / divisor;
    for (double& value : m[col]) value /= divisor;
    for (double& value : r[col]) value *= reciprocal;
    for (std::size_t row = 0; row < 3; ++row) {
      if (row == col) continue;
      const double factor = m[row][col];
      for (std::size_t j = 0; j < 3; ++j) {
        m[row][j] -= factor * m[col][j];
        r[row][j] -= factor * r[col][j];
      }
    }
  }
  return r;
}

double residual(const Sample& sample, const SkyModel& model) {
  const Rgb fitted = plane(model, sample.u, sample.v);
  const double red = sample.color.r - fitted.r;
  const double green = sample.color.g - fitted.g;
  const double blue = sample.color.b - fitted.b;
  return std::sqrt(red * red + green * green + blue * blue);
}

// Samples within 2.5 median residuals of the plane keep full weight; farther ones are
// weighted down so that their weighted residual equals that cut-off.
void reweight(const std::vector<Sample>& samples, const SkyModel& model,
              std::vector<double>& weights) {
  std::vector<double> residuals(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) residuals[i] = residual(samples[i], model);
  std::vector<double> sorted = residuals;
  const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
  std::nth_element(sorted.begin(), middle, sorted.end());
  const double cutoff = std::max(2.5 * *middle, 1e-4);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    weights[i] = std::min(1.0, cutoff / std::max(residuals[i], 1e-12));
  }
}

}  // namespace

Rgb SkyModel::at(double x, double y) const {
  const Rgb fitted = plane(*this, (x - originX) / radius, (y - originY) / radius);
  return {std::max(0.0, fitted.r), std::max(0.0, fitted.g), std::max(0.0, fitted.b)};
}

SkyModel fitSky(double discX, double discY, double discRadius, const SourceSampler& sampler) {
  SkyModel model;
  model.originX = discX;
  model.originY = discY;
  model.radius = discRadius;
  const std::vector<Sample> samples = ringSamples(discX, discY, discRadius, sampler);
  if (samples.size() < kMinSamples) return model;
  std::vector<double> weights(samples.size(), 1.0);
  for (int iteration = 0; iteration < kIterations; ++iteration) {
    const std::optional<Matrix> solution = solve(normalEquations(samples, weights));
    // A singular system keeps the last solution found.
    if (!solution) break;
    model.valid = true;
    model.base = fromChannels((*solution)[0]);
    model.slopeU = fromChannels((*solution)[1]);
    model.slopeV = fromChannels((*solution)[2]);
    if (iteration + 1 < kIterations) reweight(samples, model, weights);
  }
  return model;
}

SkyModel fitSky(const Renderer& renderer, const SourceSampler& sampler) {
  return fitSky(renderer.discX, renderer.discY, renderer.discRadius, sampler);
}

}  // namespace tavrin
