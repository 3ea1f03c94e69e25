#include "render/relief.h"

#include <algorithm>
#include <cmath>

#include "foundation/colour.h"
#include "foundation/vector3.h"

namespace tavrin {
namespace {

constexpr double moonRadiusKm = 1737.4;
constexpr double albedoHeightScale = 6.0;  // pseudo-kilometres per unit of luminance

// Height at map position (u, v), base level, in kilometres.
double height(const Assets& maps, double u, double v) {
  if (maps.hasElevation) return maps.elevation.sample(u, v, 0.0).r;
  return albedoHeightScale * luminance(maps.albedo.sample(u, v, 0.0));
}

const Map& heightMap(const Assets& maps) {
  return maps.hasElevation ? maps.elevation : maps.albedo;
}

// Dimensionless slopes (km per km) along increasing longitude and increasing latitude.
struct Slope {
  double east;
  double north;
};

Slope slope(const Assets& maps, const Selenographic& at) {
  const Map& heights = heightMap(maps);
  const double du = 1.0 / heights.width;
  const double dv = 1.0 / heights.height;
  const double u = mapU(at);
  const double v = mapV(at);
  const double east =
      (height(maps, u + du, v) - height(maps, u - du, v)) /
      (2.0 * du * (2.0 * pi) * moonRadiusKm * std::max(std::cos(at.latitude), 0.08));
  const double north =
      (height(maps, u, v - dv) - height(maps, u, v + dv)) / (2.0 * dv * pi * moonRadiusKm);
  return {east, north};
}

// Unit tangent toward increasing longitude, in the map's frame.
Vector3 eastTangent(const Selenographic& at) {
  return {std::cos(at.longitude), 0.0, -std::sin(at.longitude)};
}

// Unit tangent toward increasing latitude, in the map's frame.
Vector3 northTangent(const Selenographic& at) {
  const double lambda = at.longitude;
  const double beta = at.latitude;
  return {-std::sin(beta) * std::sin(lambda), std::cos(beta), -std::sin(beta) * std::cos(lambda)};
}

Vector3 normalised(Vector3 n) { return (1.0 / std::sqrt(std::max(dot(n, n), 1e-20))) * n; }

}  // namespace

Vector3 reliefNormal(const Renderer& r, const Selenographic& at) {
  const Slope s = slope(*r.assets, at);
  const Vector3 bent =
      at.point - r.settings.relief * (s.east * eastTangent(at) + s.north * northTangent(at));
  return moonSpace(r, normalised(bent));
}

}  // namespace tavrin
