#pragma once

#include <string>
#include <vector>

#include "object.h"
#include "ofx_param.h"
#include "property_set.h"

namespace tavrin::host {

// One parameter: as the plug-in defined it on a descriptor, or its instance on an effect
// instance.
class Param : public Object {
 public:
  static constexpr ObjectKind objectKind = ObjectKind::param;

  Param(Host& host, std::string type, std::string name, const std::vector<PropertySpec>& specs);
  // The instance of a parameter descriptor: its type, name and properties.
  Param(Host& host, const Param& descriptor);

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
