#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "object.h"
#include "ofx_param.h"
#include "param.h"
#include "property_set.h"

namespace tavrin::host {

// The parameters of an effect, in the order they were defined.
class ParamSet : public Object {
 public:
  static constexpr ObjectKind objectKind = ObjectKind::paramSet;

  explicit ParamSet(Host& host);
  // The instances of every parameter of a descriptor's set.
  ParamSet(Host& host, const ParamSet& descriptor);

  // Defines a parameter: kOfxStatErrExists for a name already taken, kOfxStatErrUnknown for a
  // type the standard does not have, kOfxStatErrUnsupported for one this host does not offer.
  OfxStatus define(std::string_view type, std::string_view name, Param** defined);

  // The parameter of that name, or null.
  Param* find(std::string_view name) const;
  const std::vector<std::unique_ptr<Param>>& all() const { return params_; }

  PropertySet& properties() { return properties_; }
  OfxParamSetHandle handle() { return toHandle<OfxParamSetHandle>(*this); }

 private:
  Host* host_;
  PropertySet properties_;
  std::vector<std::unique_ptr<Param>> params_;
};

}  // namespace tavrin::host
