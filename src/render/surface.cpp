#include <algorithm>
#include <cassert>
#include <cmath>

#include "assets/lunar_heights.h"
#include "foundation/colour.h"
#include "foundation/vector3.h"
#include "render/choices.h"
#include "render/eclipses.h"
#include "render/level_of_detail.h"
#include "render/maths.h"
#include "render/renderer.h"

// The light of the Moon's surface toward the viewer: the map's frame at a point of the disc,
// the graded albedo there, the relief's shading normal, sunlight and earthlight.
namespace tavrin {
namespace {

// The map's frame.

// A point in the map's frame, after the surface roll, latitude and longitude.
struct Selenographic {
  Vector3 point;     // (X, Y, Z), unit
  double longitude;  // λ, radians; positive right of the disc centre at zero angles
  double latitude;   // β, radians; positive north
};

// (a, b) turned in its plane by the angle of cosine c and sine s.
struct Turned {
  double a;
  double b;
};
Turned turned(double a, double b, double c, double s) { return {a * c - b * s, a * s + b * c}; }

Selenographic selenographic(const Renderer& r, Vector3 p) {
  const Vector3 point = r.inMapFrame(p);
  return {point, std::atan2(point.x, point.z), std::asin(std::clamp(point.y, -1.0, 1.0))};
}

// The map's frame back to Moon space: the inverse turns in reverse order.
Vector3 moonSpace(const Renderer& r, Vector3 n) {
  const auto [z2, x1] = turned(n.z, n.x, r.longitudeCos, -r.longitudeSin);
  const auto [y1, z] = turned(n.y, z2, r.latitudeCos, -r.latitudeSin);
  const auto [x, y] = turned(x1, y1, r.rollCos, -r.rollSin);
  return {x, y, z};
}

// Equirectangular map coordinates: u across longitude (0.5 at λ = 0), v down from the north pole.
double mapU(const Selenographic& s) { return s.longitude / (2.0 * pi) + 0.5; }
double mapV(const Selenographic& s) { return 0.5 - s.latitude / pi; }

// How the maps are read: bilinear within and between levels (the standard model), or through
// the smooth kernel where a texel covers more than a pixel, blended into the levels beyond
// (the physical model), so that magnified maps show neither diamonds nor ringing.
enum class Sampling { bilinear, smooth };

Sampling sampling(const Settings& s) {
  return s.renderModel == choice::physical ? Sampling::smooth : Sampling::bilinear;
}

Rgb sampled(const Map& map, double u, double v, double lod, Sampling how) {
  return how == Sampling::smooth ? map.sampleAtLevel(u, v, lod) : map.sample(u, v, lod);
}

// Surface colour.

constexpr double midGrey = 0.18;         // pivot of the contrast control
constexpr double darkestTone = 0.00001;  // keeps the contrast power finite
constexpr double detailOffset = 0.001;   // map units between a sample and its neighbours

// Saturation around the luminance, then log-contrast around mid-grey, for one channel.
double graded(double luma, double channel, const Settings& s) {
  const double m = luma * (1.0 - s.saturation) + s.saturation * channel;
  return midGrey * std::pow(std::max(m, darkestTone) / midGrey, s.contrast);
}

// Sum of the four raw albedo neighbours of (u, v).
Rgb neighbourSum(const Map& albedo, double u, double v, double lod, Sampling how) {
  return sampled(albedo, u + detailOffset, v, lod, how) +
         sampled(albedo, u - detailOffset, v, lod, how) +
         sampled(albedo, u, v + detailOffset, lod, how) +
         sampled(albedo, u, v - detailOffset, lod, how);
}

// Detail below 1 softens toward the neighbours' mean, above 1 sharpens away from it.
double detailed(double channel, double neighbourMean, double k) {
  return channel + k * (channel - neighbourMean);
}

// The surface colour K at map position (u, v) and level lod: the albedo with the
// saturation, contrast and detail controls applied, never negative.
Rgb surfaceColour(const Settings& s, const Map& albedo, double u, double v, double lod) {
  const Sampling how = sampling(s);
  const Rgb a = sampled(albedo, u, v, lod, how);
  const double luma = luminance(a);
  Rgb c{graded(luma, a.r, s), graded(luma, a.g, s), graded(luma, a.b, s)};
  if (s.detail != 1) {
    const Rgb n = neighbourSum(albedo, u, v, lod, how);
    const double k = (s.detail - 1.0) * 0.65;
    c = {detailed(c.r, n.r / 4.0, k), detailed(c.g, n.g / 4.0, k), detailed(c.b, n.b / 4.0, k)};
  }
  return {std::max(c.r, 0.0), std::max(c.g, 0.0), std::max(c.b, 0.0)};
}

// Relief.

// Height at map position (u, v), base level, in kilometres.
double height(const Assets& maps, double u, double v, Sampling how) {
  if (how == Sampling::bilinear) return heightKm(maps, u, v);
  if (maps.hasElevation) return maps.elevation.sampleSmooth(u, v).r;
  return albedoHeightScale * luminance(maps.albedo.sampleSmooth(u, v));
}

// Dimensionless slopes (km per km) along increasing longitude and increasing latitude.
struct Slope {
  double east;
  double north;
};

Slope slope(const Assets& maps, const Selenographic& at, Sampling how) {
  const Map& heights = heightMap(maps);
  const double du = 1.0 / heights.width;
  const double dv = 1.0 / heights.height;
  const double u = mapU(at);
  const double v = mapV(at);
  const double east =
      (height(maps, u + du, v, how) - height(maps, u - du, v, how)) /
      (2.0 * du * (2.0 * pi) * moonRadiusKm * std::max(std::cos(at.latitude), 0.08));
  const double north =
      (height(maps, u, v - dv, how) - height(maps, u, v + dv, how)) /
      (2.0 * dv * pi * moonRadiusKm);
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

// The shading normal at a surface point, in Moon space, bent by the height map's slopes
// scaled by the relief control. Heights come from the elevation map in kilometres, or
// without one from albedoHeightScale × the albedo luminance.
Vector3 reliefNormal(const Renderer& r, const Selenographic& at) {
  const Slope s = slope(*r.assets, at, sampling(r.settings));
  const Vector3 bent =
      at.point - r.settings.relief * (s.east * eastTangent(at) + s.north * northTangent(at));
  return moonSpace(r, normalised(bent));
}

// Lighting.

// Softening of the day–night boundary on the smooth sphere, from the cosine between the
// geometric point and the Sun: 0 at −0.004 and below, 0.5 on the line, 1 from 0.004.
double terminator(double sunCosine) { return smoothstep((sunCosine + 0.004) / 0.008); }

// The Sun's angular radius seen from the Moon, radians.
constexpr double sunAngularRadius = 0.2665 * pi / 180.0;

// The share of the Sun's disc above the horizon the heights (scaled by the relief) raise
// around the point: 0 in the shadow of the heights toward the Sun, 1 where all of the disc
// clears them, and between them the penumbra of the disc's 0.53°. On the night side of the
// smooth sphere a point whose horizon dips below the Sun is lit. The Sun's height above the
// horizon is taken as the sine of the angle between them, sin(e − h) = (sin e − cos e·tan h) ·
// cos h, which equals the angle to 1e-5 across the penumbra and needs no inverse functions.
double sunAboveHorizon(const Renderer& r, const Selenographic& at) {
  const Vector3& sun = r.sunInMapFrame;
  const double up = dot(sun, at.point);
  const double east = dot(sun, eastTangent(at));
  const double north = dot(sun, northTangent(at));
  const double across = std::sqrt(east * east + north * north);
  const double horizon = r.horizons->tangent(mapU(at), mapV(at), std::atan2(east, north),
                                                    r.settings.relief);
  const double above = (up - across * horizon) / std::sqrt(1.0 + horizon * horizon);
  return smoothstep((above + sunAngularRadius) / (2.0 * sunAngularRadius));
}

// Sunlight toward the viewer per unit albedo: 12 % Lambert plus 88 % Lommel–Seeliger, with
// the share of the Sun that is up and the opposition surge. The viewer looks along −z.
double directLight(const Renderer& r, Vector3 normal, double sunUp) {
  const double incidence = std::max(dot(normal, r.sunDirection), 0.0);
  const double emission = std::max(normal.z, 0.0);
  return (0.12 * incidence + 0.88 * 2.0 * incidence / std::max(incidence + emission, 0.015)) *
         sunUp * r.oppositionSurge;
}

// Earthlight over the whole disc, independent of the Sun and of relief.
double earthshine(const Renderer& r, Vector3 p) { return (0.6 * p.z + 0.4) * r.earthshineLevel; }

// Atmospheric extinction, warmth, tint and exposure of this frame.
Rgb frameGrade(const Renderer& r, Rgb colour) {
  return r.exposure * product(product(product(colour, r.extinction), r.warmthGain), r.tintGain);
}

}  // namespace

// Moon space to the map's frame: roll, then latitude, then longitude.
Vector3 Renderer::inMapFrame(Vector3 p) const {
  const auto [x1, y1] = turned(p.x, p.y, rollCos, rollSin);
  const auto [y2, z2] = turned(y1, p.z, latitudeCos, latitudeSin);
  const auto [z3, x3] = turned(z2, x1, longitudeCos, longitudeSin);
  return {x3, y2, z3};
}

double Renderer::surfaceHeight(Vector3 p) const {
  const Selenographic at = selenographic(*this, p);
  return height(*assets, mapU(at), mapV(at), Sampling::smooth);
}

Rgb Renderer::surface(Vector3 p, double footprint) const {
  assert(isUnit(p) && p.z >= 0);
  const Selenographic at = selenographic(*this, p);
  const double lod = levelOfDetail(assets->albedo.width, footprint, p.z, discRadius);
  const Rgb colour = surfaceColour(settings, assets->albedo, mapU(at), mapV(at), lod);
  const Vector3 normal = settings.relief > 0 ? reliefNormal(*this, at) : p;
  const double sunUp = settings.renderModel == choice::physical ? sunAboveHorizon(*this, at)
                                                                : terminator(dot(p, sunDirection));
  const Rgb lit = (earthshine(*this, p) + directLight(*this, normal, sunUp)) * colour;
  const Rgb shaded =
      settings.event == choice::lunarEclipse ? umbralShade(settings, p, lit, colour) : lit;
  return frameGrade(*this, shaded);
}

}  // namespace tavrin
