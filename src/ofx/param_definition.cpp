/*
 * Declares parameters through the host's parameter suite and labels the options of choice
 * parameters, one indexed string property per label.
 */
#include "ofx/param_definition.h"

#include <cstddef>

#include "ofx/properties.h"
#include "ofx/suites.h"

namespace tavrin::ofx {

OfxPropertySetHandle defineParam(OfxParamSetHandle paramSet, const char* type, const char* name) {
  OfxPropertySetHandle props = nullptr;
  check(params().paramDefine(paramSet, type, name, &props));
  return props;
}

void defineOptions(OfxPropertySetHandle props, const std::vector<std::string>& options) {
  for (std::size_t i = 0; i < options.size(); ++i) {
    // A choice parameter's value is the index of its option, so reordering the labels changes what
    // a stored value selects.
    str(props, kOfxParamPropChoiceOption, options[i].c_str(), static_cast<int>(i));
  }
}

}  // namespace tavrin::ofx
