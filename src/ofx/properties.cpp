/*
 * Puts the host's status codes behind exceptions for property access. The typed setters pass the
 * host's answer through tolerated, which forgives two codes for a fixed list of names, and then
 * through check, which throws Error for whatever is left.
 */
#include "ofx/properties.h"

#include <cstdio>
#include <string_view>

#include "ofx/errors.h"
#include "ofx/suites.h"

namespace tavrin::ofx {
namespace {

// Properties a host may not know; setting them is best effort.
constexpr std::string_view optionalProperties[] = {
    kOfxPropPluginDescription,      kOfxPropVersionLabel,
    kOfxParamPropAnimates,          kOfxParamPropPersistant,
    kOfxParamPropEvaluateOnChange,  kOfxParamPropCanUndo,
    kOfxParamPropCacheInvalidation, kOfxParamPropUseHostOverlayHandle,
    kOfxParamPropStringMode,        kOfxPropVersion,
};

bool isOptional(std::string_view name) {
  for (std::string_view optional : optionalProperties) {
    // Compares the characters, not the pointers, so a name held in another buffer still matches.
    if (name == optional) {
      return true;
    }
  }
  return false;
}

}  // namespace

OfxPropertySetHandle properties(OfxImageEffectHandle effect) {
  OfxPropertySetHandle props = nullptr;
  check(fx().getPropertySet(effect, &props));
  return props;
}

void check(OfxStatus status) {
  if (status != kOfxStatOK) {
    throw Error(status);
  }
}

OfxStatus tolerated(OfxStatus status, const char* name) {
  // Any other status goes back unchanged, kOfxStatOK included, so a bad handle on an optional
  // property still raises Error in the setters.
  if (status != kOfxStatErrUnsupported && status != kOfxStatErrUnknown) {
    return status;
  }
  // Returning here keeps a host that lacks an optional property from filling standard error.
  if (isOptional(name)) {
    return kOfxStatOK;
  }
  std::fprintf(stderr, "OFX property %s returned %d\n", name, status);
  return status;
}

void str(OfxPropertySetHandle props, const char* name, const char* value, int index) {
  check(ofWinProperty(prop().propSetString, props, name, index, value));
}

void num(OfxPropertySetHandle props, const char* name, int value) {
  check(ofWinProperty(prop().propSetInt, props, name, 0, value));
}

void real(OfxPropertySetHandle props, const char* name, double value) {
  check(ofWinProperty(prop().propSetDouble, props, name, 0, value));
}

}  // namespace tavrin::ofx
