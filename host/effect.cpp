#include "effect.h"

#include "property_schema.h"

namespace tavrin::host {

Effect::Effect(Host& host)
    : Object(objectKind),
      host_(&host),
      properties_(host, effectDescriptorProperties()),
      params_(host) {}

Effect::Effect(Host& host, const Effect& described) : Effect(host) {
  properties_.copyValues(described.properties_);
}

OfxStatus Effect::defineClip(std::string_view name, Clip** defined) {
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

}  // namespace tavrin::host
