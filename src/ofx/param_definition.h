#pragma once

#include <string>
#include <vector>

#include "ofx_param.h"

namespace tavrin::ofx {

// Declares a parameter of `type` during describe-in-context and returns its property set;
// Error with the host's status when the host refuses it.
OfxPropertySetHandle defineParam(OfxParamSetHandle paramSet, const char* type, const char* name);

// A choice parameter's option labels, in index order.
void defineOptions(OfxPropertySetHandle props, const std::vector<std::string>& options);

}  // namespace tavrin::ofx
