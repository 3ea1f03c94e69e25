#include "render/composite.h"

#include <algorithm>

#include "render/choices.h"

namespace tavrin {
namespace {

// Share of what lies beneath that a cover of the given amount lets through; a negative
// amount covers nothing.
double transmission(double cover) { return cover < 0 ? 1 : 1 - std::min(cover, 1.0); }

Pixel scaled(Pixel pixel, double factor) {
  return {saturatingNarrow(pixel.r * factor), saturatingNarrow(pixel.g * factor),
          saturatingNarrow(pixel.b * factor), saturatingNarrow(pixel.a * factor)};
}

// The source's own colour, so that preserving the sky adds the plate's colour rather than
// its premultiplied value.
Rgb unpremultiplied(Pixel source) {
  const double alpha = std::clamp(static_cast<double>(source.a), 0.0, 1.0);
  if (!(alpha > 1e-8)) return {};
  return {source.r / alpha, source.g / alpha, source.b / alpha};
}

// Puts `fill` under the layer's footprint; alpha is unchanged.
Pixel filled(Pixel layer, Rgb fill) {
  return {saturatingNarrow(layer.r + layer.a * fill.r),
          saturatingNarrow(layer.g + layer.a * fill.g),
          saturatingNarrow(layer.b + layer.a * fill.b), layer.a};
}

}  // namespace

Pixel over(Pixel a, Pixel b) {
  const double f = transmission(a.a);
  return {saturatingNarrow(a.r + b.r * f), saturatingNarrow(a.g + b.g * f),
          saturatingNarrow(a.b + b.b * f), saturatingNarrow(a.a + b.a * f)};
}

Pixel compositeScene(Pixel layer, Pixel source, Rgb sky, int mode, double holdout) {
  const double keep = transmission(holdout);
  if (keep == 0) return source;
  layer = scaled(layer, keep);
  if (mode < choice::opaqueDisc) {
    layer = filled(layer, mode == choice::preserveSourceSky ? unpremultiplied(source) : sky);
  }
  return over(layer, source);
}

}  // namespace tavrin
