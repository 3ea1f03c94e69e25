/*
 * Takes the plug-in through a project's frames and returns each result as a four-channel float
 * image. Construction describes the project to the instance, then asks for clip preferences, which
 * settle the output's components and premultiplication for every later frame. Each render sets the
 * time, lends the input plates, asks for the region of definition, lends an output buffer of that
 * size and runs the render action. The result lives in a buffer that the next render reuses, so a
 * caller that needs it longer must copy it.
 */
#include "session/frame_renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "alpha.h"
#include "image_limits.h"
#include "look/parameter_names.h"
#include "ofx_image_effect.h"
#include "parallel_fill.h"
#include "proxy_image.h"
#include "session/lent_pixels.h"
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
  // An answer with an empty list counts as no answer.
  return values.empty() ? offered : values.front();
}

// Canonical coordinates to the render-scaled pixels that cover them.
OfxRectI scaledBounds(const OfxRectD& region, double scale) {
  // Rounding outward keeps pixels that are only partly covered: a width of 1001 at scale 0.5 is
  // 500.5 and becomes 501.
  return {static_cast<int>(std::floor(region.x1 * scale)), static_cast<int>(std::floor(region.y1 * scale)),
          static_cast<int>(std::ceil(region.x2 * scale)), static_cast<int>(std::ceil(region.y2 * scale))};
}

// Must pass before scaledBounds, whose casts to int are undefined for NaN, infinities and values
// beyond int. Empty and inverted regions fail as well.
bool usable(const OfxRectD& region) {
  constexpr double kLargest = 65536.0 * 16;
  for (const double side : {region.x1, region.y1, region.x2, region.y2}) {
    if (!std::isfinite(side) || std::abs(side) > kLargest) return false;
  }
  return region.x1 < region.x2 && region.y1 < region.y2;
}

// Fills the output before each render, so a sample the plug-in leaves alone shows as NaN and not
// as a value from the frame before.
constexpr float kUnwritten = std::numeric_limits<float>::quiet_NaN();

// The plate's display window at `size`, top row first: the plate's own pixels when they are
// just that, else resampled or placed into `into`.
const FloatImage& rgbaAt(const PlateFrame& plate, ImageSize size, FloatImage& into) {
  // Nothing is copied in this case: the result refers to the plate's own data, so the plate must
  // outlive its use.
  if (size == plate.display && plate.left == 0 && plate.top == 0 && plate.data.size() == plate.display) {
    return plate.data;
  }
  into.resize(size);
  if (size != plate.display) {
    proxyImage(plate, into);
    return into;
  }
  // The display size is right here, but the stored data is offset or of another size, so it is
  // placed pixel by pixel.
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) std::ranges::copy(plate.at(x, y), into.pixel(x, y).begin());
  }
  return into;
}

void fillMatte(const FloatImage& rgba, bool byBrightness, std::vector<float>& matte) {
  const auto samples = rgba.samples();
  // One float per pixel: eight samples make a matte of two.
  matte.resize(samples.size() / FloatImage::kChannels);
  for (std::size_t i = 0; i < matte.size(); ++i) {
    const Rgba pixel{samples[i * 4], samples[i * 4 + 1], samples[i * 4 + 2], samples[i * 4 + 3]};
    matte[i] = mattePixel(pixel, byBrightness)[3];
  }
}

// The region of definition a host reports for an image of this format.
OfxRectD canonicalRegion(const host::ImageFormat& format) {
  const OfxRectI& b = format.bounds;
  // Undoes the render scale: 501 pixels at scale 0.5 and aspect 1 span 1002 units. The region
  // therefore matches the whole pixels of the buffer, which can be slightly more than the region
  // the plug-in gave.
  const double sx = format.pixelAspect / format.renderScale[0];
  const double sy = 1 / format.renderScale[1];
  return {b.x1 * sx, b.y1 * sy, b.x2 * sx, b.y2 * sy};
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
  // The first and last entries are taken as the range: frames 10 to 20 last 11 frames, and an
  // empty list counts as frame 0 alone, with a duration of 1.
  const double first = project.frames.empty() ? 0 : project.frames.front();
  const double last = project.frames.empty() ? 0 : project.frames.back();
  props.put(kOfxImageEffectInstancePropEffectDuration, host::Doubles{last - first + 1});
  for (const auto& clip : effect.clips()) {
    clip->properties().put(kOfxImageEffectPropFrameRate, host::Doubles{project.frameRate});
    clip->properties().put(kOfxImageEffectPropFrameRange, host::Doubles{first, last});
  }
  host::Answers preferences;
  // Asked once the project and clip properties are set, so the plug-in can read them while it
  // answers. A default reply is accepted, and the offers below, RGBA and premultiplied, then
  // stand.
  requireSuccess(instance.plugin().plugin().clipPreferences(effect, &preferences), "the plug-in's clip preferences", true);
  const std::string output = kOfxImageEffectOutputClipName;
  // Components are answered per clip, under a key that ends in the clip's name; premultiplication
  // has a single key.
  outputComponents_ = preference(preferences, kOfxImageClipPropComponents + output, kOfxImageComponentRGBA);
  outputPremultiplication_ = preference(preferences, kOfxImageEffectPropPreMultiplication, kOfxImagePreMultiplied);
}

void FrameRenderer::connect(std::string_view name, const PlateFrame* plate, bool matte, Served& served) {
  host::Clip* clip = instance_->effect().clip(name);
  // An input the plug-in does not define is skipped without an error.
  if (clip == nullptr) return;
  // A frame without this plate must let go of what an earlier frame lent to the clip.
  if (plate == nullptr) return clip->disconnect();
  const OfxRectD region{0, 0, static_cast<double>(plate->display.width), static_cast<double>(plate->display.height)};
  host::ImageFormat format;
  format.bounds = scaledBounds(region, project_.renderScale);
  format.components = matte ? kOfxImageComponentAlpha : kOfxImageComponentRGBA;
  format.premultiplication = plate->premultiplied ? kOfxImagePreMultiplied : kOfxImageUnPreMultiplied;
  format.renderScale = {project_.renderScale, project_.renderScale};
  const ImageSize scaled{format.bounds.x2 - format.bounds.x1, format.bounds.y2 - format.bounds.y1};
  // The clip is given a bare pointer, so resampled pixels and mattes are kept in `served`, which
  // outlives this call, and not in locals. The source and the holdout each have their own.
  const FloatImage& rgba = rgbaAt(*plate, scaled, served.rgba);
  if (matte) {
    // An opaque plate's alpha tells nothing apart, so its matte is taken by brightness.
    fillMatte(rgba, plate->opaque(), served.matte);
    return lendPixels(*clip, format, {served.matte.data(), 1}, region);
  }
  // Input images are only read by the plug-in, so the plate's pixels are lent as they are.
  lendPixels(*clip, format, {const_cast<float*>(rgba.samples().data()), FloatImage::kChannels}, region);
}

void FrameRenderer::connectOutput(host::Clip& output, const host::ImageFormat& format) {
  const OfxRectI& b = format.bounds;
  // Sized even when the plug-in writes fewer components, because widenOutput fills it after the
  // render.
  output_.resize({b.x2 - b.x1, b.y2 - b.y1});
  const int components = host::componentCount(format.components);
  if (components == FloatImage::kChannels) {
    parallelFill(output_.samples(), kUnwritten);
    return lendPixels(output, format, {output_.samples().data(), components}, canonicalRegion(format));
  }
  // For 100 pixels of RGB, output_ holds 400 samples and this buffer 300.
  narrowOutput_.resize(output_.samples().size() / FloatImage::kChannels * static_cast<std::size_t>(components));
  parallelFill(narrowOutput_, kUnwritten);
  lendPixels(output, format, {narrowOutput_.data(), components}, canonicalRegion(format));
}

// An RGB output with alpha 1, an alpha output as (0, 0, 0, alpha).
void FrameRenderer::widenOutput(std::size_t components) {
  const auto samples = output_.samples();
  // The two positions advance at different rates: for RGB, the second pixel reads samples 3 to 5
  // and writes 4 to 7.
  for (std::size_t i = 0, from = 0; i < samples.size(); i += FloatImage::kChannels, from += components) {
    const bool alphaOnly = components == 1;
    for (std::size_t c = 0; c < 3; ++c) samples[i + c] = alphaOnly ? 0.0f : narrowOutput_[from + c];
    samples[i + 3] = alphaOnly ? narrowOutput_[from] : 1.0f;
  }
}

OfxRectI FrameRenderer::outputBounds(int frame) {
  OfxRectD region{0, 0, 0, 0};
  const OfxStatus status = instance_->plugin().plugin().regionOfDefinition(instance_->effect(), frame, &region);
  // Only kOfxStatOK passes; a default reply is a failure here, since the region would still be the
  // zeros it started with.
  requireSuccess(status, "asking for the region of definition at frame " + frameText(frame));
  if (!usable(region)) throw PluginFailure("the plug-in gave an unusable region of definition at frame " + frameText(frame));
  const OfxRectI bounds = scaledBounds(region, project_.renderScale);
  // Checked before connectOutput allocates four floats for each of these pixels.
  if (!withinImageLimits({bounds.x2 - bounds.x1, bounds.y2 - bounds.y1})) {
    throw PluginFailure("the plug-in gave a region of definition larger than " + std::to_string(kMaxImagePixels) +
                        " pixels at frame " + frameText(frame));
  }
  return bounds;
}

FloatImage& FrameRenderer::render(int frame, const FrameInputs& inputs) {
  // Comes before outputBounds and the render action, as both can depend on parameters that change
  // over time.
  instance_->params().setTime(frame);
  // The inputs are connected before the region is asked for, so the plug-in can derive its region
  // from theirs.
  connect(kOfxImageEffectSimpleSourceClipName, inputs.source, false, source_);
  connect(names::holdoutClip, inputs.holdout, true, holdout_);
  host::Clip* output = instance_->effect().clip(kOfxImageEffectOutputClipName);
  if (output == nullptr) throw PluginFailure("the plug-in defines no output clip");
  host::ImageFormat format;
  // The same bounds size the output buffer and form the render window, so the plug-in is asked to
  // fill the whole buffer.
  format.bounds = outputBounds(frame);
  format.components = outputComponents_;
  format.premultiplication = outputPremultiplication_;
  format.renderScale = {project_.renderScale, project_.renderScale};
  connectOutput(*output, format);
  const OfxStatus status = instance_->plugin().plugin().render(
      instance_->effect(), {.time = static_cast<double>(frame), .renderScale = format.renderScale, .window = format.bounds});
  // A default reply is an error as well, because the host has no rendering of its own to fall back
  // on.
  if (status != kOfxStatOK) {
    throw PluginFailure("render failed at frame " + frameText(frame) + ": " +
                        failureReason(status, instance_->plugin().host().messages(), instance_->effect().handle()));
  }
  // Four-component output was rendered straight into output_; anything narrower is still in
  // narrowOutput_ and is expanded now.
  if (const int components = host::componentCount(format.components); components != FloatImage::kChannels) {
    widenOutput(static_cast<std::size_t>(components));
  }
  return output_;
}

}  // namespace tavrin::cli
