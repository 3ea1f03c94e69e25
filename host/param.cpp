#include "param.h"

#include "property_schema.h"

namespace tavrin::host {

Param::Param(Host& host, std::string type, std::string name,
             const std::vector<PropertySpec>& specs)
    : Object(objectKind), type_(std::move(type)), name_(std::move(name)), properties_(host, specs) {
  properties_.put(kOfxPropName, Strings{name_});
  properties_.put(kOfxParamPropType, Strings{type_});
  properties_.put(kOfxParamPropScriptName, Strings{name_});
}

Param::Param(Host& host, const Param& descriptor)
    : Param(host, descriptor.type_, descriptor.name_, *paramDescriptorProperties(descriptor.type_)) {
  properties_.copyValues(descriptor.properties_);
  properties_.put(kOfxPropType, Strings{kOfxTypeParameterInstance});
}

}  // namespace tavrin::host
