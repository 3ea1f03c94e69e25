#include "render/eclipses.h"

#include <algorithm>
#include <cmath>

#include "render/smoothstep.h"

namespace tavrin {
namespace {

// Lunar eclipse.

// Distance from (p.x, p.y) to the shadow's centre, in Moon radii. Progress 0 and 1 put the
// shadow wholly off the disc, 0.5 is the closest approach.
double shadowDistance(const Settings& s, Vector3 p) {
  const double cx = (1.5 + s.shadowRadius + s.penumbra) * (2.0 * s.eclipseProgress - 1.0);
  const double cy = s.shadowOffset;
  return std::hypot(p.x - cx, p.y - cy);
}

// 0 inside shadowRadius − 0.35·penumbra, 1 beyond shadowRadius + penumbra.
double sunlitFraction(const Settings& s, double d) {
  const double a = (d - (s.shadowRadius - 0.35 * s.penumbra)) / (1.35 * s.penumbra);
  return smoothstep(a);
}

// Brightness of the refracted light: 0.65 on the shadow axis, 1.25 outside the umbra.
double umbralBrightness(const Settings& s, double d) {
  const double b = (s.shadowRadius - d) / s.shadowRadius;
  return b < 0 ? 1.25 : 1.25 - 0.6 * std::min(b, 1.0);
}

Rgb umbralColour(const Settings& s) {
  const double rho = s.bloodRedness;
  return rho * Rgb{1.0, 0.075, 0.015} + (1.0 - rho) * Rgb{0.65, 0.32, 0.17};
}

// Solar eclipse.

// Position relative to the Sun: distance in Sun radii, position angle, and distance past
// the photosphere's edge.
struct SunPoint {
  double rho;
  double theta;
  double k;
};

struct SunCentre {
  double x;
  double y;
};

// In Moon radii from the disc centre.
SunCentre sunCentre(const Settings& s) { return {(s.eclipseProgress - 0.5) * 5.2, s.solarOffset}; }

SunPoint sunPoint(const Settings& s, double mx, double my) {
  const SunCentre centre = sunCentre(s);
  const double qx = mx - centre.x;
  const double qy = my - centre.y;
  const double rho = std::hypot(qx, qy) / s.sunRadius;
  return {rho, std::atan2(qy, qx), std::max(rho - 1.0, 0.0)};
}

// Antialiased cover of the Sun's disc, with the same ramp width as the Moon's edge.
double sunCover(const SunPoint& at, double w) {
  return 1.0 - smoothstep((at.rho - (1.0 - w / 2.0)) / w);
}

// Limb-darkened brightness of the photosphere.
double photosphere(const Renderer& r, const SunPoint& at, double cover) {
  const double limb = std::sqrt(std::max(1.0 - at.rho * at.rho, 0.0));
  return (0.36 + 0.64 * limb) * cover * r.exposure;
}

// Full corona only when the Sun is not larger than the Moon and the centres nearly
// coincide; 1.5 % for annular or far-off alignments.
double alignment(const Settings& s) {
  const SunCentre centre = sunCentre(s);
  const double separation = std::hypot(centre.x, centre.y);
  const double m0 = (s.sunRadius - 1.0) / (1.025 - 1.0);
  const double m1 = (separation - 0.05) / (0.7 - 0.05);
  return 0.015 + 0.985 * (1.0 - smoothstep(m0)) * (1.0 - smoothstep(m1));
}

// Radial profile of the corona with its streamers.
double streamers(const Settings& s, const SunPoint& at) {
  const double theta = at.theta;
  const double k = at.k;
  const double s1 = std::pow(std::fabs(std::cos(theta + 0.18)), 4.0);
  const double a1 = std::sin(0.6 * std::sin(3.0 * theta) + 9.0 * theta + 1.2 * k);
  const double a2 = std::cos(0.7 * std::sin(8.0 * theta) + 23.0 * theta);
  const double a3 = std::sin(61.0 * theta);
  const double a4 = std::sin(0.5 * std::sin(11.0 * theta) + 91.0 * theta);
  return std::exp(-k / ((0.5 * s1 + 0.12) * s.coronaLength + 0.08)) * 0.055 *
             (0.65 + 0.18 * a1 + 0.08 * a2 + 0.04 * a3) +
         0.8 * std::pow(26.0 * k + 1.0, -2.1) * (0.94 + 0.06 * a4);
}

double corona(const Renderer& r, const SunPoint& at) {
  const Settings& s = r.settings;
  return smoothstep((at.rho - 0.985) / (1.02 - 0.985)) * r.exposure * alignment(s) *
         streamers(s, at) * s.corona;
}

// The Sun layer, stored as floats.
Pixel sunLayer(const Renderer& r, const SunPoint& at, double w) {
  const double sigma = sunCover(at, w);
  const double i = photosphere(r, at, sigma);
  const double q = corona(r, at);
  const double qa = std::min(std::max(0.7 * q, 0.0), 0.7);
  return {static_cast<float>(1.45 * i + 0.82 * q * (1.0 - sigma)),
          static_cast<float>(1.3 * i + 0.9 * q * (1.0 - sigma)),
          static_cast<float>(1.02 * i + q * (1.0 - sigma)),
          static_cast<float>(sigma + qa * (1.0 - sigma))};
}

}  // namespace

Rgb umbralShade(const Settings& s, Vector3 p, Rgb lit, Rgb colour) {
  const double d = shadowDistance(s, p);
  const double sunlit = sunlitFraction(s, d);
  const double glow = s.bloodBrightness * umbralBrightness(s, d) * (0.7 + 0.3 * p.z);
  return sunlit * lit + (1.0 - sunlit) * glow * product(colour, umbralColour(s));
}

Pixel eclipsedSun(const Renderer& r, double mx, double my, double w, double c) {
  const Pixel sun = sunLayer(r, sunPoint(r.settings, mx, my), w);
  const double t = 1.0 - std::clamp(c, 0.0, 1.0);  // the black Moon's transmittance
  return {static_cast<float>(sun.r * t), static_cast<float>(sun.g * t),
          static_cast<float>(sun.b * t), static_cast<float>(c + t * sun.a)};
}

}  // namespace tavrin
