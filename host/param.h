#pragma once

#include <string>
#include <vector>

#include "object.h"
#include "ofx_param.h"
#include "property_set.h"

namespace tavrin::host {

// One parameter as the plug-in defined it: its type, name and properties.
class Param : public Object {
 public:
  static constexpr ObjectKind objectKind = ObjectKind::param;

  Param(Host& host, std::string type, std::string name, const std::vector<PropertySpec>& specs);

  const std::string& type() const { return type_; }
  const std::string& name() const { return name_; }
  PropertySet& properties() { return properties_; }
  const PropertySet& properties() const { return properties_; }
  OfxParamHandle handle() { return toHandle<OfxParamHandle>(*this); }

 private:
  std::string type_;
  std::string name_;
  PropertySet properties_;
};

}  // namespace tavrin::host
