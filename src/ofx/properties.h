#pragma once

#include <type_traits>

#include "ofx_image_effect.h"
#include "ofx_property.h"

namespace tavrin::ofx {

// The effect's property set; a failure raises Error with the host's status.
OfxPropertySetHandle properties(OfxImageEffectHandle effect);

// Raises Error(status) unless status is kOfxStatOK.
void check(OfxStatus status);

// The answer of a property setter as the plug-in takes it: kOfxStatErrUnsupported and
// kOfxStatErrUnknown for an optional property count as success; for any other property they
// are reported on standard error and returned.
OfxStatus tolerated(OfxStatus status, const char* name);

// Calls a property-suite setter and applies `tolerated` to its answer.
template <class Value>
OfxStatus ofWinProperty(OfxStatus (*setter)(OfxPropertySetHandle, const char*, int, Value),
                        OfxPropertySetHandle props, const char* name, int index,
                        std::type_identity_t<Value> value) {
  return tolerated(setter(props, name, index, value), name);
}

// Setters that raise Error for any answer `tolerated` does not turn into success.
// Integers and doubles are always set at index 0.
void str(OfxPropertySetHandle props, const char* name, const char* value, int index = 0);
void num(OfxPropertySetHandle props, const char* name, int value);
void real(OfxPropertySetHandle props, const char* name, double value);

}  // namespace tavrin::ofx
