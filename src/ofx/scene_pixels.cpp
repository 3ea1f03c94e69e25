/*
 * Carries rendered layer rows into the output image. writeRow picks one of three paths: the layer
 * alone, pixel by pixel, or whole runs of plate copied where the layer is empty. writePixel
 * settles a single pixel, using holdoutAmount and composited. The members are fixed by the
 * constructor, and the images and the sky are only referred to, so they must outlive the object.
 */
#include "ofx/scene_pixels.h"

#include <algorithm>
#include <cstring>

#include "ofx/encoding.h"
#include "render/choices.h"
#include "render/composite.h"

namespace tavrin::ofx {
namespace {

constexpr int rebuildLocalSky = static_cast<int>(choice::rebuildLocalSky);
constexpr int preserveSourceSky = static_cast<int>(choice::preserveSourceSky);

// Alpha alone does not decide: a pixel with alpha 0 and some colour still changes the plate.
bool untouched(Pixel p) { return p.r == 0 && p.g == 0 && p.b == 0 && p.a == 0; }

// Alpha shrinks with the colour: keep 0.25 turns (0.8, 0.4, 0.2, 1) into (0.2, 0.1, 0.05, 0.25).
Pixel attenuated(Pixel p, double keep) {
  return {static_cast<float>(p.r * keep), static_cast<float>(p.g * keep),
          static_cast<float>(p.b * keep), static_cast<float>(p.a * keep)};
}

}  // namespace

ScenePixels::ScenePixels(const Settings& settings, const TimelineEncoding& encoding,
                         const Image& output, const Image* source, const Image* holdout,
                         const SkyModel& sky)
    : output_(output),
      source_(source),
      holdout_(holdout),
      sky_(sky),
      encoding_(encoding),
      integration_(static_cast<int>(settings.integration)),
      invertMask_(chosen<MaskInvert>(settings.maskInvert) == MaskInvert::invert),
      maskStrength_(settings.maskStrength),
      invisible_(settings.opacity == 0) {
  // From here on, integration_ equal to rebuildLocalSky implies a valid fit, which is why
  // composited can call sky_.at without a check.
  if (integration_ == rebuildLocalSky && !sky.valid) {
    integration_ = preserveSourceSky;
  }
}

double ScenePixels::holdoutAmount(Pixel matte) const {
  // Needed for the inverted case: the blank matte that stands in for a missing holdout has alpha
  // 0, which inversion would turn into a full holdout.
  if (holdout_ == nullptr) {
    return 0;
  }
  // Matte alpha 0.25, inverted, at strength 0.8 removes (1 - 0.25) * 0.8 = 0.6 of the layer.
  const double m = std::clamp(static_cast<double>(matte.a), 0.0, 1.0);
  return (invertMask_ ? 1 - m : m) * maskStrength_;
}

std::optional<Pixel> ScenePixels::composited(Pixel layer, Pixel plate, int x, int y,
                                             double holdout) const {
  const bool passThrough = holdout >= 1 || invisible_ || untouched(layer);
  // With differing premultiplication the plate's stored values would mean something else in the
  // output, so even an unchanged plate goes on to be decoded and encoded again. source_ must not
  // be null here.
  if (passThrough && source_->premultiplied() == output_.premultiplied()) {
    return std::nullopt;
  }
  const Pixel background = linearPixel(plate, source_->premultiplied(), encoding_);
  Rgb sky;
  if (integration_ == rebuildLocalSky) {
    // The pixel centre, canonical.
    const double cx = (x + 0.5) * output_.pixelAspect() / output_.renderScale()[0];
    // At render scale 0.5, row 99 lies at 99.5 / 0.5 = 199. Pixel aspect affects x only.
    const double cy = (y + 0.5) / output_.renderScale()[1];
    sky = sky_.at(cx, cy);
  }
  return compositeScene(layer, background, sky, integration_, holdout);
}

void ScenePixels::writeRow(const Pixel* layer, int y, int x1, int width) const {
  if (source_ == nullptr && holdout_ == nullptr) {
    writeLayerRow(layer, y, x1, width);
    return;
  }
  // Also guarantees that source_ can be dereferenced in the copy below.
  const bool copiesRuns = source_ != nullptr && holdout_ == nullptr &&
                          source_->premultiplied() == output_.premultiplied();
  if (!copiesRuns) {
    for (int c = 0; c < width; ++c) writePixel(layer[c], x1 + c, y);
    return;
  }
  // The plate passes through where the layer leaves it alone: a run of such pixels is one
  // copy of the plate's bytes where the layouts allow it.
  for (int c = 0; c < width;) {
    int end = c;
    while (end < width && (invisible_ || untouched(layer[end]))) ++end;
    // An empty run means the layer touches pixel c, so it is written alone and c must advance by
    // hand.
    if (end == c) {
      writePixel(layer[c], x1 + c, y);
      ++c;
      continue;
    }
    // When the run cannot be copied, writePixel gives the same plate values one at a time.
    if (!output_.copyRun(*source_, x1 + c, y, end - c)) {
      for (int k = c; k < end; ++k) writePixel(layer[k], x1 + k, y);
    }
    c = end;
  }
}

void ScenePixels::writePixel(Pixel p, int x, int y) const {
  const Pixel plate = source_ != nullptr ? source_->pixel(x, y) : Pixel{};
  const Pixel matte = holdout_ != nullptr ? holdout_->pixel(x, y) : Pixel{};
  // Tested before holdoutAmount, because a NaN alpha would pass through its clamp.
  if (!finite(plate) || !finite(matte)) {
    output_.write(x, y, plate);
    return;
  }
  const double holdout = holdoutAmount(matte);
  if (source_ == nullptr) {
    if (holdout > 0) {
      p = attenuated(p, 1 - holdout);
    }
  } else {
    const std::optional<Pixel> scene = composited(p, plate, x, y, holdout);
    if (!scene) {
      output_.write(x, y, plate);  // bit for bit: no decoding, no encoding
      return;
    }
    p = *scene;
  }
  output_.write(x, y, encodedPixel(p, output_.premultiplied(), encoding_));
}

// The layer alone: each pixel encoded, a run of equal pixels (a row of sky) encoded once.
void ScenePixels::writeLayerRow(const Pixel* layer, int y, int x1, int width) const {
  Pixel last{};
  Pixel encoded{};
  for (int c = 0; c < width; ++c) {
    // The test for c == 0 matters: `last` starts as zeros, so a transparent first pixel would
    // match it and be written without ever being encoded.
    if (c == 0 || std::memcmp(&layer[c], &last, sizeof(Pixel)) != 0) {
      last = layer[c];
      encoded = encodedPixel(last, output_.premultiplied(), encoding_);
    }
    output_.write(x1 + c, y, encoded);
  }
}

}  // namespace tavrin::ofx
