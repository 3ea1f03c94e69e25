#include "session/frame_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "alpha.h"
#include "image_limits.h"
#include "ofx_image_effect.h"
#include "proxy_image.h"
#include "session/plugin_failure.h"
#include "session/status_name.h"

namespace tavrin::cli {
namespace {

std::string frameText(int frame) { return std::to_string(frame); }

// The answer the plug-in gave, or the host's offer when it gave none.
std::string preference(const host::Answers& answers, const std::string& name, const std::string& offered) {
  const auto found = answers.find(name);
  if (found == answers.end()) return offered;
  const auto& values = std::get<host::Strings>(found->second);
  return values.empty() ? offered : values.front();
}

// Canonical coordinates to the render-scaled pixels that cover them.
OfxRectI scaledBounds(const OfxRectD& region, double scale) {
  return {static_cast<int>(std::floor(region.x1 * scale)), static_cast<int>(std::floor(region.y1 * scale)),
          static_cast<int>(std::ceil(region.x2 * scale)), static_cast<int>(std::ceil(region.y2 * scale))};
}

bool usable(const OfxRectD& region) {
  constexpr double kLargest = 65536.0 * 16;
  for (const double side : {region.x1, region.y1, region.x2, region.y2}) {
    if (!std::isfinite(side) || std::abs(side) > kLargest) return false;
  }
  return region.x1 < region.x2 && region.y1 < region.y2;
}

// The host image's rows, top row first, as RGBA.
FloatImage topDown(host::Image& image) {
  const OfxRectI& b = image.format().bounds;
  FloatImage pixels({b.x2 - b.x1, b.y2 - b.y1});
  const int components = image.components();
  const auto* origin = static_cast<const std::byte*>(image.data());
  for (int row = 0; row < pixels.height(); ++row) {
    const auto* stored = origin + static_cast<std::ptrdiff_t>(row) * image.rowBytes();
    const auto out = pixels.row(pixels.height() - 1 - row);
    for (int x = 0; x < pixels.width(); ++x) {
      float pixel[4] = {0, 0, 0, 1};
      std::memcpy(pixel, stored + static_cast<std::ptrdiff_t>(x) * components * 4, static_cast<std::size_t>(components) * 4);
      if (components == 1) {
        pixel[3] = pixel[0];
        pixel[0] = 0;
      }
      std::memcpy(out.data() + static_cast<std::size_t>(x) * 4, pixel, sizeof pixel);
    }
  }
  return pixels;
}

}  // namespace

FrameRenderer::FrameRenderer(EffectInstance& instance, const Project& project) : instance_(&instance), project_(project) {
  host::Effect& effect = instance.effect();
  host::PropertySet& props = effect.properties();
  const host::Doubles extent{static_cast<double>(project.size.width), static_cast<double>(project.size.height)};
  props.put(kOfxImageEffectPropProjectSize, extent);
  props.put(kOfxImageEffectPropProjectExtent, extent);
  props.put(kOfxImageEffectPropProjectOffset, host::Doubles{0, 0});
  props.put(kOfxImageEffectPropFrameRate, host::Doubles{project.frameRate});
  const double first = project.frames.empty() ? 0 : project.frames.front();
  const double last = project.frames.empty() ? 0 : project.frames.back();
  props.put(kOfxImageEffectInstancePropEffectDuration, host::Doubles{last - first + 1});
  for (const auto& clip : effect.clips()) {
    clip->properties().put(kOfxImageEffectPropFrameRate, host::Doubles{project.frameRate});
    clip->properties().put(kOfxImageEffectPropFrameRange, host::Doubles{first, last});
  }
  host::Answers preferences;
  requireSuccess(instance.plugin().plugin().clipPreferences(effect, &preferences), "the plug-in's clip preferences", true);
  const std::string output = kOfxImageEffectOutputClipName;
  outputComponents_ = preference(preferences, kOfxImageClipPropComponents + output, kOfxImageComponentRGBA);
  outputPremultiplication_ = preference(preferences, kOfxImageEffectPropPreMultiplication, kOfxImagePreMultiplied);
}

void FrameRenderer::connect(std::string_view name, const PlateFrame* plate, bool matte) {
  host::Clip* clip = instance_->effect().clip(name);
  if (clip == nullptr) return;
  if (plate == nullptr) return clip->disconnect();
  const OfxRectD region{0, 0, static_cast<double>(plate->display.width), static_cast<double>(plate->display.height)};
  host::ImageFormat format;
  format.bounds = scaledBounds(region, project_.renderScale);
  format.components = matte ? kOfxImageComponentAlpha : kOfxImageComponentRGBA;
  format.premultiplication = plate->premultiplied ? kOfxImagePreMultiplied : kOfxImageUnPreMultiplied;
  format.renderScale = {project_.renderScale, project_.renderScale};
  const ImageSize scaled{format.bounds.x2 - format.bounds.x1, format.bounds.y2 - format.bounds.y1};
  const bool byBrightness = matte && plate->opaque();
  const auto served = [matte, byBrightness](const Rgba& pixel) {
    const Rgba value = matte ? mattePixel(pixel, byBrightness) : pixel;
    return host::Rgba{value[0], value[1], value[2], value[3]};
  };
  if (scaled == plate->display) {
    // Full size: the plate's own pixels, which outlive the frame's render.
    clip->connect(format, [plate, served](int x, int y) { return served(plate->at(x, plate->display.height - 1 - y)); });
  } else {
    auto proxy = std::make_shared<const FloatImage>(proxyImage(*plate, scaled));
    clip->connect(format, [proxy, served](int x, int y) {
      Rgba pixel;
      std::ranges::copy(proxy->pixel(x, proxy->height() - 1 - y), pixel.begin());
      return served(pixel);
    });
  }
  clip->setRegionOfDefinition(region);
}

OfxRectI FrameRenderer::outputBounds(int frame) {
  OfxRectD region{0, 0, 0, 0};
  const OfxStatus status = instance_->plugin().plugin().regionOfDefinition(instance_->effect(), frame, &region);
  requireSuccess(status, "asking for the region of definition at frame " + frameText(frame));
  if (!usable(region)) throw PluginFailure("the plug-in gave an unusable region of definition at frame " + frameText(frame));
  const OfxRectI bounds = scaledBounds(region, project_.renderScale);
  if (!withinImageLimits({bounds.x2 - bounds.x1, bounds.y2 - bounds.y1})) {
    throw PluginFailure("the plug-in gave a region of definition larger than " + std::to_string(kMaxImagePixels) +
                        " pixels at frame " + frameText(frame));
  }
  return bounds;
}

FloatImage FrameRenderer::render(int frame, const FrameInputs& inputs) {
  instance_->params().setTime(frame);
  connect(kOfxImageEffectSimpleSourceClipName, inputs.source, false);
  connect("Holdout", inputs.holdout, true);
  host::Clip* output = instance_->effect().clip(kOfxImageEffectOutputClipName);
  if (output == nullptr) throw PluginFailure("the plug-in defines no output clip");
  host::ImageFormat format;
  format.bounds = outputBounds(frame);
  format.components = outputComponents_;
  format.premultiplication = outputPremultiplication_;
  format.renderScale = {project_.renderScale, project_.renderScale};
  output->connect(format);
  const OfxStatus status = instance_->plugin().plugin().render(
      instance_->effect(), {.time = static_cast<double>(frame), .renderScale = format.renderScale, .window = format.bounds});
  if (status != kOfxStatOK) {
    throw PluginFailure("render failed at frame " + frameText(frame) + ": " +
                        failureReason(status, instance_->plugin().host().messages(), instance_->effect().handle()));
  }
  return topDown(output->image(frame));
}

}  // namespace tavrin::cli
