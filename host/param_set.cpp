#include "param_set.h"

#include "property_schema.h"

namespace tavrin::host {

ParamSet::ParamSet(Host& host) : Object(objectKind), host_(&host), properties_(host) {}

ParamSet::ParamSet(Host& host, const ParamSet& descriptor) : ParamSet(host) {
  for (const auto& param : descriptor.params_) {
    params_.push_back(std::make_unique<Param>(host, *param));
  }
}

OfxStatus ParamSet::define(std::string_view type, std::string_view name, Param** defined) {
  if (find(name) != nullptr) {
    return kOfxStatErrExists;
  }
  if (!isParamType(type)) {
    return kOfxStatErrUnknown;
  }
  const std::vector<PropertySpec>* specs = paramDescriptorProperties(type);
  if (specs == nullptr) {
    return kOfxStatErrUnsupported;
  }
  params_.push_back(std::make_unique<Param>(*host_, std::string(type), std::string(name), *specs));
  *defined = params_.back().get();
  return kOfxStatOK;
}

Param* ParamSet::find(std::string_view name) const {
  for (const auto& param : params_) {
    if (param->name() == name) {
      return param.get();
    }
  }
  return nullptr;
}

}  // namespace tavrin::host
