/*
 * Builds an effect in stages: an empty descriptor, a descriptor for a context that starts from the
 * first one's property values, and an instance that remakes the parameters and clips of its
 * descriptor. Clips are held by unique_ptr, so a Clip pointer given out by defineClip or clip
 * stays valid while the vector grows.
 */
#include "effect.h"

#include <string>

#include "property_schema.h"

namespace tavrin::host {

Effect::Effect(Host& host)
    : Object(objectKind),
      host_(&host),
      properties_(host, effectDescriptorProperties()),
      params_(host) {}

// Only property values carry over; clips and parameters start empty, to be defined for the
// context.
Effect::Effect(Host& host, const Effect& described) : Effect(host) {
  properties_.copyValues(described.properties_);
}

Effect::Effect(Host& host, const Effect& descriptor, std::string_view context)
    : Object(objectKind),
      host_(&host),
      instance_(true),
      properties_(host, effectDescriptorProperties()),
      params_(host, descriptor.params_) {
  properties_.declare(effectInstanceProperties());
  properties_.copyValues(descriptor.properties_);
  // Put after the copy, so that no value of the descriptor replaces the instance's own type and
  // context.
  properties_.put(kOfxPropType, Strings{kOfxTypeImageEffectInstance});
  properties_.put(kOfxImageEffectPropContext, Strings{std::string(context)});
  for (const auto& clip : descriptor.clips_) {
    clips_.push_back(std::make_unique<Clip>(host, *clip));
  }
  // This sets the property alone: fetching from the output still fails until Clip::connect is
  // called. A descriptor without an output clip is accepted.
  if (Clip* output = clip(kOfxImageEffectOutputClipName)) {
    output->properties().put(kOfxImageClipPropConnected, Ints{1});
  }
}

OfxStatus Effect::defineClip(std::string_view name, Clip** defined) {
  if (instance_) {
    return kOfxStatErrUnsupported;
  }
  // On either refusal *defined is left untouched.
  if (clip(name) != nullptr) {
    return kOfxStatErrExists;
  }
  clips_.push_back(std::make_unique<Clip>(*host_, std::string(name)));
  *defined = clips_.back().get();
  return kOfxStatOK;
}

Clip* Effect::clip(std::string_view name) const {
  for (const auto& candidate : clips_) {
    if (candidate->name() == name) {
      return candidate.get();
    }
  }
  return nullptr;
}

void Effect::answerRegionsInPixels() {
  for (const auto& clip : clips_) {
    clip->answerRegionsInPixels();
  }
  for (const char* unknown : {kOfxImageEffectPropProjectSize, kOfxImageEffectPropProjectOffset,
                              kOfxImageEffectPropProjectExtent}) {
    properties_.forget(unknown);
  }
}

void* Effect::instanceData() const {
  return instance_ ? properties_.pointer(kOfxPropInstanceData) : nullptr;
}

}  // namespace tavrin::host
