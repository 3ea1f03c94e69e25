#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "foundation/colour.h"
#include "foundation/vector3.h"
#include "look/validated.h"
#include "render/atmosphere.h"
#include "render/choices.h"
#include "render/eclipses.h"
#include "render/limb.h"
#include "render/maths.h"
#include "render/renderer.h"

namespace tavrin {
namespace setup {
namespace {

constexpr double largestFrameValue = 1e10;

// A map that can be sampled: texels for every cell of a non-empty grid.
bool hasTexels(const Map& map) {
  return map.width > 0 && map.height > 0 && map.texelCount() > 0 &&
         map.texelCount() ==
             static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height);
}

void requireSurfaceMap(const Assets* maps) {
  if (maps == nullptr || !hasTexels(maps->albedo)) {
    throw std::invalid_argument("Missing lunar surface map");
  }
}

void requireFrame(const Frame& f) {
  const std::array values{f.left,         f.bottom,       f.width,       f.height,
                          f.renderScaleX, f.renderScaleY, f.pixelAspect, f.seconds};
  for (const double value : values) {
    if (!(std::fabs(value) <= largestFrameValue)) throw std::invalid_argument("Invalid frame");
  }
  if (f.width <= 0 || f.height <= 0 || f.renderScaleX <= 0 || f.renderScaleY <= 0 ||
      f.pixelAspect <= 0) {
    throw std::invalid_argument("Invalid frame geometry");
  }
}

// Seconds since the time origin of the rotation and phase speeds.
double animationTime(const Settings& s, const Frame& f) { return f.seconds - s.animationStart; }

// Degrees in [−180, 180].
double effectiveRotation(const Settings& s, double t) {
  return std::remainder(s.rotation + s.rotationSpeed * t, 360.0);
}

// Position in the phase cycle, in [0, 1): 0 new, 0.5 full.
double effectivePhase(const Settings& s, double t) {
  if (s.event == choice::lunarEclipse) return 0.5;
  if (s.event == choice::solarEclipse) return 0.0;
  double p = s.phase;
  if (s.phaseSpeed != 0) {
    p = p + std::remainder(t * s.phaseSpeed, 1.0);
    p = p - std::floor(p);
  }
  return p;
}

// Radians; positive turns the bright limb counter-clockwise.
double phaseOrientation(const Settings& s) {
  if (s.event == choice::lunarEclipse || s.event == choice::solarEclipse) return 0.0;
  return -radians(s.phaseOrientation);
}

// The settings every derived quantity starts from: validated, checked against the frame
// and maps, with the disc rotation of this frame in place of the keyed one.
Settings animated(Settings controls, const Frame& placement, const Assets* maps) {
  Settings s = validated(std::move(controls));
  requireSurfaceMap(maps);
  requireFrame(placement);
  s.rotation = effectiveRotation(s, animationTime(s, placement));
  return s;
}

double phaseAngle(const Settings& s, const Frame& f) {
  return 2.0 * pi * effectivePhase(s, animationTime(s, f));
}

Vector3 sunDirection(const Settings& s, const Frame& f) {
  const double phi = phaseAngle(s, f);
  const double psi = phaseOrientation(s);
  return {std::cos(psi) * std::sin(phi), std::sin(psi) * std::sin(phi), -std::cos(phi)};
}

// Kasten–Young relative air mass at an elevation in degrees.
double airMass(double altitude) {
  return 1.0 / (std::sin(radians(altitude)) + 0.50572 * std::pow(altitude + 6.07995, -1.6364));
}

Rgb extinction(const Settings& s) {
  const double depth = airMass(s.altitude) * s.atmosphere;
  return {std::exp(-0.055 * depth), std::exp(-0.105 * depth), std::exp(-0.22 * depth)};
}

// Disc diameter as a fraction of the frame height.
double discDiameter(const Settings& s) {
  if (s.sizing == choice::cameraFieldOfView) {
    return std::tan(radians(s.angularDiameter) * 0.5) / std::tan(radians(s.verticalFov) * 0.5);
  }
  return s.diameter;
}

// Radians from noon; ±π at midnight.
double hourAngle(const Settings& s) { return (s.timeOfDay - 12.0) * pi / 12.0; }

double daylight(const Settings& s) {
  const double c = std::clamp((std::cos(hourAngle(s)) + 0.12) / 0.47, 0.0, 1.0);
  return smoothstep(c);
}

double twilight(const Settings& s) {
  const double band = (std::cos(hourAngle(s)) + 0.02) / 0.22;
  return std::exp(-(band * band));
}

Rgb skyWarmthGain(const Settings& s) {
  const double w = s.skyWarmth;
  return {std::exp(0.35 * w), std::exp(-0.05 * w), std::exp(-0.45 * w)};
}

double oppositionSurge(double phi) {
  return 0.72 + 0.28 * std::pow(std::max(-std::cos(phi), 0.0), 10.0);
}

double earthshineLevel(const Settings& s, double phi) {
  return s.earthshine * std::pow((std::cos(phi) + 1.0) / 2.0, 1.3);
}

double litFraction(double phi) { return (1.0 - std::cos(phi)) / 2.0; }

// 0.06 at maximum lunar eclipse, 1 at first approach and departure and for other events.
double eclipseGlowFactor(const Settings& s) {
  if (s.event != choice::lunarEclipse) return 1.0;
  const double x = std::min(2.0 * std::fabs(s.eclipseProgress - 0.5), 1.0);
  return 0.06 + 0.94 * smoothstep(x);
}

// Where the glow, flat within glowCore of its centre and falling off exponentially beyond,
// drops below `threshold`: nowhere without a threshold, everywhere when it is never
// brighter.
double glowReach(const Settings& s, double litFraction, double eclipseGlowFactor, double exposure,
                 double threshold) {
  if (!(threshold > 0)) return std::numeric_limits<double>::infinity();
  const double level = s.halo * glowStrength * litFraction * eclipseGlowFactor * exposure;
  if (!(level > threshold)) return -std::numeric_limits<double>::infinity();
  return glowCore + (s.haloWidth + glowFalloff) * std::log(level / threshold);
}

Rgb warmthGain(const Settings& s) {
  const double w = s.warmth;
  return {std::exp(0.22 * w), std::exp(-0.025 * w), std::exp(-0.36 * w)};
}

// Positive tint adds magenta.
Rgb tintGain(const Settings& s) {
  const double k = s.tint;
  return {std::exp(0.08 * k), std::exp(-0.16 * k), std::exp(0.08 * k)};
}

}  // namespace
}  // namespace setup

Renderer::Renderer(Settings controls, Frame placement, std::shared_ptr<const Assets> maps,
                   double glowThreshold)
    : settings(setup::animated(std::move(controls), placement, maps.get())),
      frame(placement),
      assets(std::move(maps)),
      sunDirection(setup::sunDirection(settings, frame)),
      extinction(setup::extinction(settings)),
      phaseAngle(setup::phaseAngle(settings, frame)),
      exposure(std::exp2(settings.brightness)),
      discX(frame.left + frame.width * settings.centerX),
      discY(frame.bottom + frame.height * settings.centerY),
      discRadius(frame.height * setup::discDiameter(settings) * 0.5),
      daylight(setup::daylight(settings)),
      rotationCos(std::cos(radians(settings.rotation))),
      rotationSin(std::sin(radians(settings.rotation))),
      rollCos(std::cos(radians(settings.surfaceRoll))),
      rollSin(std::sin(radians(settings.surfaceRoll))),
      latitudeCos(std::cos(radians(settings.latitude))),
      latitudeSin(std::sin(radians(settings.latitude))),
      longitudeCos(std::cos(radians(settings.longitude))),
      longitudeSin(std::sin(radians(settings.longitude))),
      twilight(setup::twilight(settings)),
      skyExposure(std::exp2(settings.skyBrightness)),
      oppositionSurge(setup::oppositionSurge(phaseAngle)),
      earthshineLevel(setup::earthshineLevel(settings, phaseAngle)),
      litFraction(setup::litFraction(phaseAngle)),
      eclipseGlowFactor(setup::eclipseGlowFactor(settings)),
      glowReach(
          setup::glowReach(settings, litFraction, eclipseGlowFactor, exposure, glowThreshold)),
      skyWarmthGain(setup::skyWarmthGain(settings)),
      warmthGain(setup::warmthGain(settings)),
      tintGain(setup::tintGain(settings)),
      limb(limbProfile(*this)),
      sunGlare(sunGlareOf(*this)),
      horizons(settings.renderModel == choice::physical ? &assets->horizons() : nullptr),
      sunInMapFrame(inMapFrame(sunDirection)) {
  assert(isUnit(sunDirection));
}

}  // namespace tavrin
