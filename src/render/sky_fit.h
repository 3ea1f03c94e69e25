#pragma once

#include <functional>

#include "foundation/colour.h"
#include "render/pixel.h"

namespace tavrin {

class Renderer;

// A planar sky gradient around the disc, in unpremultiplied linear RGB. Model coordinates are
// disc radii from the origin: u = (x - originX) / radius to the right, v likewise upward.
struct SkyModel {
  bool valid = false;
  Rgb base;    // colour at the origin
  Rgb slopeU;  // per unit of u
  Rgb slopeV;  // per unit of v
  double originX = 0;  // canonical coordinates
  double originY = 0;
  double radius = 1;

  // The model's colour at canonical (x, y), each channel clamped at 0.
  Rgb at(double x, double y) const;
};

// Source pixel (premultiplied linear RGBA, zero outside the image) at canonical (x, y).
using SourceSampler = std::function<Pixel(double, double)>;

// Fits the sky from the source on three rings around the disc (canonical centre and radius),
// down-weighting stars and other outliers. Calls `sampler` 192 times on this thread. The
// result is not valid when fewer than 6 ring samples are opaque and finite.
SkyModel fitSky(double discX, double discY, double discRadius, const SourceSampler& sampler);

// The same around the renderer's disc.
SkyModel fitSky(const Renderer& renderer, const SourceSampler& sampler);

}  // namespace tavrin
