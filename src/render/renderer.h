#pragma once

#include <memory>

#include "assets/assets.h"
#include "assets/v.h"
#include "look/settings.h"
#include "render/frame.h"
#include "render/pixel.h"

namespace tavrin {

// The immutable shading context of one render: the validated controls with this frame's
// animation applied, and every per-frame quantity that the per-sample shading needs.
// Nothing changes after construction, so the shading functions may run on any number of
// threads at once; they allocate nothing and take no lock.
//
// Moon space is the unit sphere of the disc: x right, y up, z toward the viewer, one unit
// per Moon radius. Angles in `settings` are degrees; every derived angle is radians.
class Renderer {
 public:
  // Throws std::invalid_argument, first failure first: the message of `validated`,
  // "Missing lunar surface map", "Invalid frame", "Invalid frame geometry".
  Renderer(Settings controls, Frame placement, std::shared_ptr<const Assets> maps);

  // Light the Moon emits toward the viewer at point p of the visible hemisphere (Moon
  // space, |p| = 1, z ≥ 0), linear Rec.709 RGB, not clamped above. footprint is the
  // canonical size of one sample.
  V surface(V p, double footprint) const;

  // The premultiplied linear RGBA sample at canonical (x, y). sky is read only for the
  // generated-sky output: the background colour of the sample's row, or null to have it
  // computed here.
  Pixel pixel(double x, double y, double footprint, const V* sky) const;

  // The graded generated sky at canonical (x, y); it depends on y alone.
  V background(double x, double y) const;

  // The grade of everything generated for the sky: sky warmth, then sky exposure.
  V gradeSky(V colour) const;

  const Settings settings;  // validated; `rotation` holds this frame's effective rotation
  const Frame frame;
  const std::shared_ptr<const Assets> assets;
  const V sunDirection;     // unit vector toward the Sun, before any surface rotation
  const V extinction;       // atmospheric transmittance of the Moon's light, RGB
  const double phaseAngle;  // 0 new, π full
  const double exposure;    // 2^brightness
  const double discX;       // disc centre, canonical
  const double discY;
  const double discRadius;  // canonical units
  const double daylight;    // 0 night … 1 full day
  const double rotationCos;
  const double rotationSin;
  const double rollCos;
  const double rollSin;
  const double latitudeCos;
  const double latitudeSin;
  const double longitudeCos;
  const double longitudeSin;
  const double twilight;         // strength of the horizon glow near sunrise and sunset
  const double skyExposure;      // 2^skyBrightness
  const double oppositionSurge;  // brightening of the directly lit surface near full Moon
  const double earthshineLevel;
  const double litFraction;        // illuminated fraction of the disc
  const double eclipseGlowFactor;  // dimming of the glow during a lunar eclipse
  const V skyWarmthGain;
  const V warmthGain;
  const V tintGain;
};

}  // namespace tavrin
