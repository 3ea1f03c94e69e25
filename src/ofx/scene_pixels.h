#pragma once

#include <optional>

#include "look/settings.h"
#include "ofx/encoding.h"
#include "ofx/image.h"
#include "render/pixel.h"
#include "render/sky_fit.h"

namespace tavrin::ofx {

// What a render does with each rendered pixel on its way into the output image: the holdout
// matte, the pass-through of plate pixels the layer leaves alone, the composite over the
// decoded plate, and the encoding into the timeline. Reads the images and writes the output;
// rows may be written from several threads at once, each row by one; allocates nothing.
//
// Where the plate or the holdout holds a NaN or an infinity in any channel, that one output
// pixel is the plate's pixel exactly as it came (never decoded, whatever the premultiplication
// states) and the rest of the frame renders: the bad value stays in its own pixel, as a
// compositor expects. Where no plate is composited (the transparent layer, or no plate
// connected) that pixel is transparent black, as the absent plate reads and as a complete
// holdout leaves the layer there.
class ScenePixels {
 public:
  // `source` and `holdout` may be null. `sky` is the fitted local sky, valid or not.
  ScenePixels(const Settings& settings, const TimelineEncoding& encoding, const Image& output,
              const Image* source, const Image* holdout, const SkyModel& sky);

  // Writes output row y, columns x1 … x1 + width − 1, from that row of the rendered layer.
  void writeRow(const Pixel* layer, int y, int x1, int width) const;

 private:
  void writeLayerRow(const Pixel* layer, int y, int x1, int width) const;
  // Output pixel (x, y) from the layer's pixel there.
  void writePixel(Pixel layer, int x, int y) const;
  // The share of the layer a finite holdout pixel removes, 0 without a holdout.
  double holdoutAmount(Pixel matte) const;
  // The layer composited over the plate, linear; none where the plate passes through as is.
  std::optional<Pixel> composited(Pixel layer, Pixel plate, int x, int y, double holdout) const;

  const Image& output_;
  const Image* source_;
  const Image* holdout_;
  const SkyModel& sky_;
  TimelineEncoding encoding_;
  int integration_;  // "Rebuild local sky" falls back to "Preserve source sky" without a fit
  bool invertMask_;
  double maskStrength_;
  bool invisible_;  // opacity 0: the layer adds nothing anywhere
};

}  // namespace tavrin::ofx
