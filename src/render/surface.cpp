#include <algorithm>

#include "render/choices.h"
#include "render/level_of_detail.h"
#include "render/relief.h"
#include "render/renderer.h"
#include "render/selenographic.h"
#include "render/smoothstep.h"
#include "render/surface_colour.h"
#include "render/umbra.h"
#include "foundation/colour.h"
#include "foundation/vector3.h"

namespace tavrin {
namespace {

// Softening of the day–night boundary on the smooth sphere, from the cosine between the
// geometric point and the Sun: 0 at −0.004 and below, 0.5 on the line, 1 from 0.004.
double terminator(double sunCosine) { return smoothstep((sunCosine + 0.004) / 0.008); }

// Sunlight toward the viewer per unit albedo: 12 % Lambert plus 88 % Lommel–Seeliger, with
// the soft terminator and the opposition surge. The viewer looks along −z.
double directLight(const Renderer& r, Vector3 normal, Vector3 p) {
  const double incidence = std::max(dot(normal, r.sunDirection), 0.0);
  const double emission = std::max(normal.z, 0.0);
  return (0.12 * incidence + 0.88 * 2.0 * incidence / std::max(incidence + emission, 0.015)) *
         terminator(dot(p, r.sunDirection)) * r.oppositionSurge;
}

// Earthlight over the whole disc, independent of the Sun and of relief.
double earthshine(const Renderer& r, Vector3 p) { return (0.6 * p.z + 0.4) * r.earthshineLevel; }

// Atmospheric extinction, warmth, tint and exposure of this frame.
Rgb frameGrade(const Renderer& r, Rgb colour) {
  return r.exposure * product(product(product(colour, r.extinction), r.warmthGain), r.tintGain);
}

}  // namespace

Rgb Renderer::surface(Vector3 p, double footprint) const {
  const Selenographic at = selenographic(*this, p);
  const double lod = levelOfDetail(assets->albedo.width, footprint, p.z, discRadius);
  const Rgb colour = surfaceColour(settings, assets->albedo, mapU(at), mapV(at), lod);
  const Vector3 normal = settings.relief > 0 ? reliefNormal(*this, at) : p;
  const Rgb lit = (earthshine(*this, p) + directLight(*this, normal, p)) * colour;
  const Rgb shaded =
      settings.event == choice::lunarEclipse ? umbralShade(settings, p, lit, colour) : lit;
  return frameGrade(*this, shaded);
}

}  // namespace tavrin
