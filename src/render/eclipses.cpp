#include "render/eclipses.h"

#include <algorithm>
#include <cmath>

#include "render/atmosphere.h"
#include "render/choices.h"
#include "render/maths.h"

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
SunCentre sunCentre(const Settings& s) { return {(s.eclipseProgress - 0.5) * solarEclipseTravel, s.solarOffset}; }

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

// The photosphere's colour.
constexpr double sunRed = 1.45;
constexpr double sunGreen = 1.3;
constexpr double sunBlue = 1.02;

// Limb darkening at rho Sun radii from the centre: 1 at the centre, 0.36 at the edge.
double limbDarkening(double rho) { return 0.36 + 0.64 * std::sqrt(std::max(1.0 - rho * rho, 0.0)); }

// The photosphere's brightness at its centre in the physical model: a million times the inner
// corona's at the limb (innerLevel), as the real Sun's surface brightness stands to the inner
// corona's. The standard model draws it at 1.
constexpr double physicalPhotosphere = 0.8e6;

// Limb-darkened brightness of the photosphere.
double photosphere(const Renderer& r, const SunPoint& at, double cover) {
  const double standard = limbDarkening(at.rho) * cover * r.exposure;
  return r.settings.renderModel == choice::physical ? physicalPhotosphere * standard : standard;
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

// One family of the corona's rays: `count` around the Sun, their phase swaying by up to
// `sway` radians in `swayWaves` waves around it, changing the brightness by ±`depth`.
struct Rays {
  double count;
  double swayWaves;
  double sway;
  double depth;
};

// The outer corona: a fall-off from the limb whose length (Sun radii) is longest in a belt
// tilted by beltTilt radians, narrowed by beltSharpness, lengthened by the corona length
// control, with three families of rays; the broad rays' phase turns by rayCurve radians per
// Sun radius, so that they curve outward.
constexpr double beltTilt = 0.18;
constexpr double beltSharpness = 4.0;
constexpr double beltLength = 0.5;    // added in the belt, per unit of corona length
constexpr double baseLength = 0.12;   // everywhere, per unit of corona length
constexpr double leastLength = 0.08;  // at corona length 0
constexpr double outerLevel = 0.055;  // brightness at the limb
constexpr double outerMean = 0.65;    // share of it between the rays
constexpr Rays broadRays{9.0, 3.0, 0.6, 0.18};
constexpr double rayCurve = 1.2;
constexpr Rays mediumRays{23.0, 8.0, 0.7, 0.08};
constexpr Rays fineRays{61.0, 0.0, 0.0, 0.04};  // straight

// The inner corona: bright at the limb, a power-law fall-off, with the finest rays.
constexpr double innerLevel = 0.8;
constexpr double innerScale = 26.0;  // per Sun radius beyond the limb
constexpr double innerPower = -2.1;
constexpr double innerMean = 0.94;
constexpr Rays hairRays{91.0, 11.0, 0.5, 0.06};

// Radial profile of the corona with its streamers.
double streamers(const Settings& s, const SunPoint& at) {
  const double theta = at.theta;
  const double k = at.k;
  const double belt = std::pow(std::fabs(std::cos(theta + beltTilt)), beltSharpness);
  const double broad = std::sin(broadRays.sway * std::sin(broadRays.swayWaves * theta) +
                                broadRays.count * theta + rayCurve * k);
  const double medium =
      std::cos(mediumRays.sway * std::sin(mediumRays.swayWaves * theta) + mediumRays.count * theta);
  const double fine = std::sin(fineRays.count * theta);
  const double hair =
      std::sin(hairRays.sway * std::sin(hairRays.swayWaves * theta) + hairRays.count * theta);
  return std::exp(-k / ((beltLength * belt + baseLength) * s.coronaLength + leastLength)) *
             outerLevel *
             (outerMean + broadRays.depth * broad + mediumRays.depth * medium +
              fineRays.depth * fine) +
         innerLevel * std::pow(innerScale * k + 1.0, innerPower) *
             (innerMean + hairRays.depth * hair);
}

double corona(const Renderer& r, const SunPoint& at) {
  const Settings& s = r.settings;
  return smoothstep((at.rho - 0.985) / (1.02 - 0.985)) * r.exposure * alignment(s) *
         streamers(s, at) * s.corona;
}

// Light the air scatters around the uncovered photosphere, in the glow's fall-off: a
// ten-thousandth of the photosphere (a diamond ring) outshines the inner corona near it.
constexpr double glareStrength = 0.01;

double glare(const Renderer& r, double mx, double my) {
  const SunGlare& g = r.sunGlare;
  const double h = std::hypot(mx - g.x, my - g.y);
  return glareStrength * g.share * physicalPhotosphere * r.exposure *
         std::exp(-h / (r.settings.haloWidth + glowFalloff));
}

// The Sun layer, stored as floats.
Pixel sunLayer(const Renderer& r, const SunPoint& at, double w) {
  const double sigma = sunCover(at, w);
  const double i = photosphere(r, at, sigma);
  const double q = corona(r, at);
  const double qa = std::min(std::max(0.7 * q, 0.0), 0.7);
  return {static_cast<float>(sunRed * i + 0.82 * q * (1.0 - sigma)),
          static_cast<float>(sunGreen * i + 0.9 * q * (1.0 - sigma)),
          static_cast<float>(sunBlue * i + q * (1.0 - sigma)),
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
  if (!(r.sunGlare.share > 0)) {
    return {static_cast<float>(sun.r * t), static_cast<float>(sun.g * t),
            static_cast<float>(sun.b * t), static_cast<float>(c + t * sun.a)};
  }
  // The glare lies in front of the Moon, in the air; it fills the alpha as the Moon's glow.
  const double g = glare(r, mx, my);
  const double alpha = c + t * sun.a;
  return {saturatingNarrow(sun.r * t + sunRed * g), saturatingNarrow(sun.g * t + sunGreen * g),
          saturatingNarrow(sun.b * t + sunBlue * g),
          static_cast<float>(alpha + (1.0 - alpha) * std::min(glowOpacity * g, glowOpacityLimit))};
}

SunGlare sunGlareOf(const Renderer& r) {
  const Settings& s = r.settings;
  if (s.renderModel != choice::physical || s.event != choice::solarEclipse) return {};
  // Along each direction from the Moon's centre, the stretch of the Sun's disc beyond the
  // silhouette, [max(t1, ρ), t2], weighted by the limb darkening at its middle.
  const SunCentre centre = sunCentre(s);
  const double radius = s.sunRadius;
  const double offCentre = centre.x * centre.x + centre.y * centre.y - radius * radius;
  constexpr int directions = LimbProfile::directions;
  double flux = 0;
  double x = 0;
  double y = 0;
  for (int k = 0; k < directions; ++k) {
    const double angle = 2.0 * pi * (k + 0.5) / directions;
    const double ux = std::cos(angle);
    const double uy = std::sin(angle);
    const double b = ux * centre.x + uy * centre.y;
    const double d = b * b - offCentre;
    if (!(d > 0)) continue;
    const double far = b + std::sqrt(d);
    const double near = std::max(b - std::sqrt(d), r.limb.radius(ux, uy));
    if (!(far > near)) continue;
    const double middle = 0.5 * (near + far);
    const double rho = std::hypot(middle * ux - centre.x, middle * uy - centre.y) / radius;
    const double light = limbDarkening(std::min(rho, 1.0)) * 0.5 * (far * far - near * near);
    flux += light;
    x += light * middle * ux;
    y += light * middle * uy;
  }
  // The whole photosphere: π·R² times the mean limb darkening, 0.36 + 0.64·2/3.
  const double whole = pi * radius * radius * (0.36 + 0.64 * 2.0 / 3.0) * directions / (2.0 * pi);
  if (!(flux > 0)) return {};
  return {flux / whole, x / flux, y / flux};
}

}  // namespace tavrin
