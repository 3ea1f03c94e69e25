#pragma once

#include <limits>
#include <memory>

#include "assets/assets.h"
#include "foundation/colour.h"
#include "foundation/vector3.h"
#include "look/settings.h"
#include "render/frame.h"
#include "render/limb.h"
#include "render/pixel.h"

namespace tavrin {

// The immutable shading context of one render: the validated controls with this frame's
// animation applied, and every per-frame quantity that the per-sample shading needs.
// Nothing changes after construction, so the shading functions may run on any number of
// threads at once; they allocate nothing and take no lock.
//
// Moon space is the unit sphere of the disc: x right, y up, z toward the viewer, one unit
// per Moon radius. Angles in `settings` are degrees; every derived angle is radians.
// The glare of the photosphere a solar eclipse leaves uncovered in the physical model: its
// flux as a share of the whole photosphere's, and the centre of that light in disc
// coordinates (Moon radii, turned by the disc rotation). No glare otherwise.
struct SunGlare {
  double share = 0;
  double x = 0;
  double y = 0;
};

class Renderer {
 public:
  // The glow is cut to exactly 0 where it falls below this, so that the sky or the plate
  // beyond it passes through unchanged. The glow enters a pixel scaled by at most 1 in colour
  // (extinction, cloud transmittance and opacity are all at most 1) and by 0.3 in alpha, so
  // the cut changes a layer value by less than 1e-7 and a composite by less than 1e-7 plus
  // 3e-8 of the plate's colour: within 1e-6 of the uncut glow for plates up to 30 in linear
  // light, and far below the finest step of any encoded output (about 3e-4 in 8-bit sRGB).
  static constexpr double visibleGlow = 1e-7;

  // Throws std::invalid_argument, first failure first: the message of `validated`,
  // "Missing lunar surface map", "Invalid frame", "Invalid frame geometry".
  // glowThreshold 0 keeps the glow uncut everywhere.
  Renderer(Settings controls, Frame placement, std::shared_ptr<const Assets> maps,
           double glowThreshold = visibleGlow);

  // Light the Moon emits toward the viewer at point p of the visible hemisphere (Moon
  // space, |p| = 1, z ≥ 0), linear Rec.709 RGB, not clamped above. footprint is the
  // canonical size of one sample.
  Rgb surface(Vector3 p, double footprint) const;

  // The premultiplied linear RGBA sample at canonical (x, y). sky is read only for the
  // generated-sky output: the background colour of the sample's row, or null to have it
  // computed here.
  Pixel pixel(double x, double y, double footprint, const Rgb* sky) const;

  // Renderer::pixel for a sample that neither the disc nor its glow reach: the generated sky
  // (under its clouds), or the transparent layer. Bit for bit what pixel returns there.
  Pixel skyPixel(double x, double y, const Rgb* sky) const;

  // Canonical distance from the disc centre beyond which every sample of the given footprint
  // is skyPixel; infinite when the picture has no such edge (the corona of a solar eclipse).
  double reach(double footprint) const;

  // Whether skyPixel changes along a row: only the clouds of the generated sky do.
  bool skyVariesAlongRows() const;

  // The graded generated sky at canonical (x, y); it depends on y alone.
  Rgb background(double x, double y) const;

  // The grade of everything generated for the sky: sky warmth, then sky exposure.
  Rgb gradeSky(Rgb colour) const;

  // A direction of Moon space in the map's frame, after the surface roll, latitude and
  // longitude.
  Vector3 inMapFrame(Vector3 p) const;

  // Height in km of the surface at point p of the sphere (Moon space, unit), as the relief
  // reads it.
  double surfaceHeight(Vector3 p) const;

  const Settings settings;  // validated; `rotation` holds this frame's effective rotation
  const Frame frame;
  const std::shared_ptr<const Assets> assets;
  const Vector3 sunDirection;  // unit vector toward the Sun, before any surface rotation
  const Rgb extinction;        // atmospheric transmittance of the Moon's light, RGB
  const double phaseAngle;     // 0 new, π full
  const double exposure;       // 2^brightness
  const double discX;          // disc centre, canonical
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
  const double glowReach;          // Moon radii from the glow's centre beyond which the glow is 0
  const Rgb skyWarmthGain;
  const Rgb warmthGain;
  const Rgb tintGain;
  const LimbProfile limb;  // the silhouette; set up last, from everything above
  const SunGlare sunGlare;
  const HorizonMap* const horizons;  // the physical model's horizon map; null in the standard one
  const Vector3 sunInMapFrame;       // sunDirection in the map's frame
};

}  // namespace tavrin
