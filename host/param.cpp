#include "param.h"

namespace tavrin::host {

Param::Param(Host& host, std::string type, std::string name,
             const std::vector<PropertySpec>& specs)
    : Object(objectKind), type_(std::move(type)), name_(std::move(name)), properties_(host, specs) {
  properties_.put(kOfxPropName, Strings{name_});
  properties_.put(kOfxParamPropType, Strings{type_});
  properties_.put(kOfxParamPropScriptName, Strings{name_});
}

}  // namespace tavrin::host
