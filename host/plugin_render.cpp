// The actions a host calls for each frame: render, regions and clip preferences.

#include <string>
#include <vector>

#include "ofx_image_effect.h"
#include "plugin.h"

namespace tavrin::host {
namespace {

// Order x1, y1, x2, y2, as OpenFX lays out a rectangle property; regionOfDefinition unpacks its
// answer in the same order.
Doubles corners(const OfxRectD& rect) { return {rect.x1, rect.y1, rect.x2, rect.y2}; }

// The clips the plug-in reads from: every clip but the output.
std::vector<std::string> inputClips(const Effect& effect) {
  std::vector<std::string> names;
  for (const auto& clip : effect.clips()) {
    // An effect whose only clip is the output yields an empty list, and regionsOfInterest then
    // declares no out-arguments.
    if (clip->name() != kOfxImageEffectOutputClipName) {
      names.push_back(clip->name());
    }
  }
  return names;
}

// Drops the names still at their declared default, so a missing key means the plug-in gave no
// answer, not a zero or empty one.
Answers written(const PropertySet& outArgs) {
  Answers answers;
  for (const std::string& name : outArgs.names()) {
    if (outArgs.written(name)) {
      answers.emplace(name, outArgs.values(name));
    }
  }
  return answers;
}

}  // namespace

OfxStatus Plugin::render(Effect& instance, const RenderArgs& args) const {
  const OfxRectI& w = args.window;
  // The window has to match the scale sent beside it: with square pixels, a full 1920 by 1080
  // frame at scale 0.5 is the window {0, 0, 960, 540}.
  PropertySet inArgs(*host_, {
                                 {kOfxPropTime, 1, Doubles{args.time}},
                                 {kOfxImageEffectPropFieldToRender, 1, Strings{args.field}},
                                 {kOfxImageEffectPropRenderWindow, 4, Ints{w.x1, w.y1, w.x2, w.y2}},
                                 {kOfxImageEffectPropRenderScale, 2,
                                  Doubles{args.renderScale[0], args.renderScale[1]}},
                             });
  return action(kOfxImageEffectActionRender, instance.handle(), inArgs.handle());
}

OfxStatus Plugin::regionOfDefinition(Effect& instance, OfxTime time, OfxRectD* region) const {
  PropertySet inArgs(*host_, {
                                 {kOfxPropTime, 1, Doubles{time}},
                                 {kOfxImageEffectPropRenderScale, 2, Doubles{1, 1}},
                             });
  PropertySet outArgs(*host_, {{kOfxImageEffectPropRegionOfDefinition, 4, Doubles{0, 0, 0, 0}}});
  const OfxStatus status = action(kOfxImageEffectActionGetRegionOfDefinition, instance.handle(),
                                  inArgs.handle(), outArgs.handle());
  // Goes by what was written, not by the status, so a plug-in that leaves the region to the host
  // doesn't turn it into the zeros declared above.
  if (outArgs.written(kOfxImageEffectPropRegionOfDefinition)) {
    // The property is declared as four doubles, which std::get and the four indexes below rely on.
    const auto values = std::get<Doubles>(outArgs.values(kOfxImageEffectPropRegionOfDefinition));
    *region = {values[0], values[1], values[2], values[3]};
  }
  return status;
}

OfxStatus Plugin::regionsOfInterest(Effect& instance, OfxTime time, const OfxRectD& requested,
                                    Answers* regions) const {
  PropertySet inArgs(*host_, {
                                 {kOfxPropTime, 1, Doubles{time}},
                                 {kOfxImageEffectPropRenderScale, 2, Doubles{1, 1}},
                                 {kOfxImageEffectPropRegionOfInterest, 4, corners(requested)},
                             });
  PropertySet outArgs(*host_);
  for (const std::string& clip : inputClips(instance)) {
    // A clip named Source gets OfxImageClipPropRoI_Source. It starts as the requested region,
    // which is what a plug-in sees if it reads before writing.
    outArgs.declare({kOfxImageClipPropRoI + clip, 4, corners(requested)});
  }
  const OfxStatus status = action(kOfxImageEffectActionGetRegionsOfInterest, instance.handle(),
                                  inArgs.handle(), outArgs.handle());
  *regions = written(outArgs);
  return status;
}

OfxStatus Plugin::clipPreferences(Effect& instance, Answers* preferences) const {
  PropertySet outArgs(
      *host_, {
                  {kOfxImageEffectPropFrameRate, 1, Doubles{24}},
                  {kOfxImageClipPropFieldOrder, 1, Strings{kOfxImageFieldNone}},
                  {kOfxImageEffectPropPreMultiplication, 1, Strings{kOfxImagePreMultiplied}},
                  {kOfxImageClipPropContinuousSamples, 1, Ints{0}},
                  {kOfxImageEffectFrameVarying, 1, Ints{0}},
              });
  // The output clip counts here too, unlike in regionsOfInterest. The defaults are the clip's
  // current values, declared before the action runs so that the plug-in finds them.
  for (const auto& clip : instance.clips()) {
    const PropertySet& props = clip->properties();
    outArgs.declare({kOfxImageClipPropComponents + clip->name(), 1,
                     Strings{props.string(kOfxImageEffectPropComponents)}});
    outArgs.declare({kOfxImageClipPropDepth + clip->name(), 1,
                     Strings{props.string(kOfxImageEffectPropPixelDepth)}});
    outArgs.declare({kOfxImageClipPropPAR + clip->name(), 1,
                     Doubles{props.real(kOfxImagePropPixelAspectRatio)}});
  }
  // This action takes no in-arguments. *preferences is replaced whole afterwards, whatever the
  // status, so entries from an earlier call do not linger.
  const OfxStatus status =
      action(kOfxImageEffectActionGetClipPreferences, instance.handle(), nullptr, outArgs.handle());
  *preferences = written(outArgs);
  return status;
}

}  // namespace tavrin::host
