#include "clip.h"

#include "property_schema.h"

namespace tavrin::host {

Clip::Clip(Host& host, std::string name)
    : Object(objectKind), name_(std::move(name)), properties_(host, clipDescriptorProperties()) {
  properties_.put(kOfxPropName, Strings{name_});
}

Clip::Clip(Host& host, const Clip& descriptor) : Clip(host, descriptor.name_) {
  properties_.declare(clipInstanceProperties());
  properties_.copyValues(descriptor.properties_);
}

}  // namespace tavrin::host
