#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/colour.h"
#include "foundation/vector3.h"
#include "render/atmosphere.h"
#include "render/choices.h"
#include "render/eclipses.h"
#include "render/maths.h"
#include "render/renderer.h"

// One sample of the celestial layer: where it falls on the disc, the lit Moon or the eclipsed
// Sun there, the glow around it, and the clouds and generated sky over and behind it.
namespace tavrin {
namespace {

constexpr double narrowestEdge = 1e-6;  // Moon radii

// A sample's offset from the disc centre in Moon radii, turned by the disc rotation.
struct DiscPoint {
  double x;
  double y;
  double r;
};

DiscPoint discPoint(const Renderer& r, double x, double y) {
  const double dx = (x - r.discX) / r.discRadius;
  const double dy = (y - r.discY) / r.discRadius;
  const double mx = dx * r.rotationCos - dy * r.rotationSin;
  const double my = dx * r.rotationSin + dy * r.rotationCos;
  return {mx, my, std::hypot(mx, my)};
}

// Fraction of the sample inside the disc: a smooth ramp one footprint w wide, centred on the limb.
double coverage(double r, double w) { return 1.0 - smoothstep((r - (1.0 - w / 2.0)) / w); }

// The sample's distance from the disc centre against the silhouette: at.r itself for the
// circle, or moved by the limb profile's height toward the sample where it can matter.
double againstSilhouette(const Renderer& r, const DiscPoint& at, double w) {
  if (at.r < r.limb.innermost - w || at.r > r.limb.outermost + w) return at.r;
  return at.r - r.limb.radius(at.x, at.y) + 1.0;
}

// The point of the sphere under the sample; samples of the edge ramp outside the disc are
// shaded at the limb.
Vector3 spherePoint(const DiscPoint& at) {
  const double s = at.r > 1 ? 1.0 / at.r : 1.0;
  return {at.x * s, at.y * s, std::sqrt(std::max(1.0 - at.r * at.r, 0.0))};
}

// Premultiplied RGBA, accumulated in double.
struct Layer {
  Rgb colour;
  double alpha = 0;
};

// The lit Moon over its glow; the glow only fills what the disc leaves uncovered.
Layer litMoon(const Renderer& r, const DiscPoint& at, double c, double footprint) {
  Layer layer;
  if (c > 0) {
    layer = {c * r.surface(spherePoint(at), footprint), c};
  }
  const double h = glow(r, at.x, at.y);
  const Rgb e = r.extinction;
  layer.colour = layer.colour + Rgb{(1.0 - c) * glowRed * e.r * h, (1.0 - c) * glowGreen * e.g * h,
                                    (1.0 - c) * e.b * h};
  layer.alpha += (1.0 - c) * std::min(std::max(glowOpacity * h, 0.0), glowOpacityLimit);
  return layer;
}

Layer widened(const Pixel& p) { return {{p.r, p.g, p.b}, p.a}; }

// Everything over the celestial layer: the clouds that veil it, the generated sky behind it
// (hidden by the layer of a solar eclipse), then the opacity.
Pixel finished(const Renderer& r, Layer layer, bool hidesSky, double x, double y, const Rgb* sky) {
  const Settings& s = r.settings;
  const bool cloudy = s.clouds > 0;
  const double density = cloudy ? cloudDensity(r, x, y) : 0.0;
  if (cloudy) {
    const double transmittance = std::exp(-4.0 * density);
    layer = {transmittance * layer.colour, transmittance * layer.alpha};
  }
  if (s.output == choice::generatedSky) {
    const Rgb ks = sky != nullptr ? *sky : r.background(x, y);
    const Rgb behind =
        cloudy ? (1.0 - density) * ks + density * r.gradeSky(cloudColour(r.daylight)) : ks;
    const double phi = hidesSky ? 1.0 - layer.alpha : 1.0;
    layer = {layer.colour + phi * behind, 1.0};
  }

  const double o = s.opacity;
  return {static_cast<float>(layer.colour.r * o), static_cast<float>(layer.colour.g * o),
          static_cast<float>(layer.colour.b * o), static_cast<float>(layer.alpha * o)};
}

}  // namespace

Pixel Renderer::pixel(double x, double y, double footprint, const Rgb* sky) const {
  const DiscPoint at = discPoint(*this, x, y);
  const double w = std::max(footprint / discRadius, narrowestEdge);
  const double c =
      limb.radii.empty() ? coverage(at.r, w) : coverage(againstSilhouette(*this, at, w), w);
  const bool solar = settings.event == choice::solarEclipse;
  const Layer layer =
      solar ? widened(eclipsedSun(*this, at.x, at.y, w, c)) : litMoon(*this, at, c, footprint);
  return finished(*this, layer, solar, x, y, sky);
}

// An empty layer, veiled or not, stays empty: only the generated sky needs the clouds.
Pixel Renderer::skyPixel(double x, double y, const Rgb* sky) const {
  if (settings.output != choice::generatedSky) return {};
  return finished(*this, Layer{}, false, x, y, sky);
}

bool Renderer::skyVariesAlongRows() const {
  return settings.output == choice::generatedSky && settings.clouds > 0;
}

// Coverage is 0 from the outermost limb (1 without a profile) + w/2 Moon radii out, the glow
// beyond glowReach from its centre. The margin covers the rounding of the samples' distances.
double Renderer::reach(double footprint) const {
  if (settings.event == choice::solarEclipse) return std::numeric_limits<double>::infinity();
  const double w = std::max(footprint / discRadius, narrowestEdge);
  const double shift = glowShift * std::hypot(sunDirection.x, sunDirection.y);
  const double radii = std::max(limb.outermost + w / 2.0, shift + glowReach);
  return radii * discRadius * (1.0 + 1e-9) + 1e-9 * (std::fabs(discX) + std::fabs(discY));
}

}  // namespace tavrin
