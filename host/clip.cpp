#include "clip.h"

#include "property_schema.h"

namespace tavrin::host {

Clip::Clip(Host& host, std::string name)
    : Object(objectKind), name_(std::move(name)), properties_(host, clipDescriptorProperties()) {
  properties_.put(kOfxPropName, Strings{name_});
}

}  // namespace tavrin::host
