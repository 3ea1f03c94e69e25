#pragma once

#include <string_view>
#include <vector>

#include "property_set.h"

namespace tavrin::host {

// The properties each kind of host object knows, with the standard's defaults. The name and
// type properties of each object are filled in by its owner.

const std::vector<PropertySpec>& hostProperties();
const std::vector<PropertySpec>& effectDescriptorProperties();
const std::vector<PropertySpec>& clipDescriptorProperties();
// Instances know what their descriptors know, and these besides.
const std::vector<PropertySpec>& effectInstanceProperties();
const std::vector<PropertySpec>& clipInstanceProperties();
// An image a clip hands out; its owner fills in the values.
const std::vector<PropertySpec>& imageProperties();

// The properties of a parameter descriptor of `type`; null for a type the host does not offer.
const std::vector<PropertySpec>* paramDescriptorProperties(std::string_view type);

// Whether `type` is a parameter type of the standard (offered by this host or not).
bool isParamType(std::string_view type);

}  // namespace tavrin::host
