// The render action: the controls at the render time (in sky mode with the sky's values), the
// checks of the request and of the output image, the frame and its renderer, the local sky fit,
// then the render window rasterised in parallel, each row composited into the output by the
// thread that made it.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "ofx/actions.h"
#include "ofx/encoding.h"
#include "ofx/errors.h"
#include "ofx/frame_region.h"
#include "ofx/frame_settings.h"
#include "ofx/image.h"
#include "ofx/instance.h"
#include "ofx/properties.h"
#include "ofx/property_reads.h"
#include "ofx/regions.h"
#include "ofx/scene_pixels.h"
#include "ofx/suites.h"
#include "render/choices.h"
#include "render/frame.h"
#include "render/rasterise.h"
#include "render/renderer.h"
#include "render/sky_fit.h"

namespace tavrin::ofx {
namespace {

using Scale = std::array<double, 2>;

constexpr double farthestTime = 1e9;
constexpr double largestRenderScale = 16;
constexpr std::int64_t largestSide = 65536;
constexpr std::int64_t largestWindow = std::int64_t{1} << 28;

OfxTime renderTime(OfxPropertySetHandle inArgs) {
  const OfxTime time = realOr(inArgs, kOfxPropTime, 0);
  require(std::isfinite(time) && std::abs(time) <= farthestTime, kOfxStatErrValue);
  return time;
}

Scale requestedScale(OfxPropertySetHandle inArgs) {
  const Scale scale = reals2(inArgs, kOfxImageEffectPropRenderScale);
  for (const double axis : scale) {
    require(std::isfinite(axis) && axis > 0 && axis <= largestRenderScale, kOfxStatErrValue);
  }
  return scale;
}

// Asked on this thread only: once before anything is fetched, then between pieces of the
// parallel render.
std::function<void()> abortCheck(OfxImageEffectHandle effect) {
  return [effect] {
    if (fx().abort(effect) != 0) {
      throw Cancelled{};
    }
  };
}

void checkOutput(const Image& output, const Scale& scale, const Settings& settings) {
  require(output.renderScale() == scale, kOfxStatErrUnsupported);
  if (settings.output == choice::transparentLayer) {
    require(output.components() == 4 && !output.opaque(), kOfxStatErrUnsupported);
  }
}

OfxRectI renderWindow(OfxPropertySetHandle inArgs) {
  const std::array<int, 4> w = ints4(inArgs, kOfxImageEffectPropRenderWindow);
  const std::int64_t width = std::int64_t{w[2]} - w[0];
  const std::int64_t height = std::int64_t{w[3]} - w[1];
  require(width >= 0 && width <= largestSide && height >= 0 && height <= largestSide &&
              width * height <= largestWindow,
          kOfxStatErrValue);
  return {w[0], w[1], w[2], w[3]};
}

bool empty(const OfxRectI& window) { return window.x1 == window.x2 || window.y1 == window.y2; }

void checkInside(const OfxRectI& window, const OfxRectI& bounds) {
  require(window.x1 >= bounds.x1 && window.x1 < bounds.x2 && window.y1 >= bounds.y1 &&
              window.y1 < bounds.y2 && window.x2 > bounds.x1 && window.x2 <= bounds.x2 &&
              window.y2 > bounds.y1 && window.y2 <= bounds.y2,
          kOfxStatErrValue);
}

// The image of an input clip, when the clip exists and has something connected; it must
// match the output's render scale and pixel aspect.
std::unique_ptr<Image> inputImage(OfxImageClipHandle clip, OfxTime time, bool allowAlpha,
                                  const Image& output) {
  if (clip == nullptr || !connected(clip)) {
    return nullptr;
  }
  auto image = std::make_unique<Image>(clip, time, allowAlpha);
  require(
      image->renderScale() == output.renderScale() && image->pixelAspect() == output.pixelAspect(),
      kOfxStatErrUnsupported);
  return image;
}

Frame frameOf(const OfxRectD& region, const Scale& scale, const Image& output, double seconds) {
  return {region.x1, region.y1, region.x2 - region.x1, region.y2 - region.y1,
          scale[0],  scale[1],  output.pixelAspect(),  seconds};
}

// The pixel index of a position in pixels; none beyond the range of int, which no image
// reaches.
std::optional<int> pixelIndex(double position) {
  const double cell = std::floor(position);
  if (!(cell >= std::numeric_limits<int>::min() && cell <= std::numeric_limits<int>::max())) {
    return std::nullopt;
  }
  return static_cast<int>(cell);
}

// The plate at canonical (x, y), linear and premultiplied; transparent outside it and where
// the plate pixel is not finite, so that the sky fit skips it.
SourceSampler plateSampler(const Image& source, const Image& output,
                           const TimelineEncoding& encoding) {
  return [&source, &output, encoding](double x, double y) {
    const std::optional<int> column =
        pixelIndex(x * output.renderScale()[0] / output.pixelAspect());
    const std::optional<int> row = pixelIndex(y * output.renderScale()[1]);
    if (!column || !row) {
      return Pixel{};
    }
    const Pixel plate = source.pixel(*column, *row);
    return finite(plate) ? linearPixel(plate, source.premultiplied(), encoding) : Pixel{};
  };
}

// Each row of the layer goes into the output on the thread that finished it.
void renderWindow(const Renderer& renderer, const OfxRectI& window, const ScenePixels& pixels,
                  const std::function<void()>& abort) {
  const int width = window.x2 - window.x1;
  tavrin::renderRows(
      renderer, window.x1, window.y1, width, window.y2 - window.y1,
      [&](const Pixel* row, std::int32_t r) {
        pixels.writeRow(row, static_cast<int>(std::int64_t{window.y1} + r), window.x1, width);
      },
      abort);
}

void doRender(const Instance& instance, OfxPropertySetHandle inArgs) {
  const OfxTime time = renderTime(inArgs);
  const Settings settings = settingsAt(instance, time);
  const Scale scale = requestedScale(inArgs);
  const std::function<void()> abort = abortCheck(instance.effect);
  abort();

  const Image output(instance.outputClip, time, false);
  checkOutput(output, scale, settings);
  const OfxRectI window = renderWindow(inArgs);
  if (empty(window)) {
    return;
  }
  checkInside(window, output.bounds());

  const std::unique_ptr<Image> source = settings.output == choice::compositeOverSource
                                            ? inputImage(instance.sourceClip, time, false, output)
                                            : nullptr;
  const OfxRectD region = canonicalFrame(rod(instance, time), output.bounds(), scale,
                                         output.pixelAspect(), reportedProject(instance.effect));
  const Frame frame = frameOf(region, scale, output, secondsAt(instance, time));
  const Renderer renderer(settings, frame, instance.assets);
  const TimelineEncoding encoding = timelineEncoding(settings);
  const SkyModel sky = source && settings.integration == choice::rebuildLocalSky
                           ? fitSky(renderer, plateSampler(*source, output, encoding))
                           : SkyModel{};
  const std::unique_ptr<Image> holdout = settings.output != choice::generatedSky
                                             ? inputImage(instance.holdoutClip, time, true, output)
                                             : nullptr;

  renderWindow(renderer, window,
               ScenePixels(settings, encoding, output, source.get(), holdout.get(), sky), abort);
}

}  // namespace

OfxStatus render(OfxImageEffectHandle effect, OfxPropertySetHandle inArgs, OfxPropertySetHandle) {
  doRender(instance(effect), inArgs);
  return kOfxStatOK;
}

}  // namespace tavrin::ofx
