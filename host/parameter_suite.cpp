#include "param_set.h"
#include "suites.h"

namespace tavrin::host {
namespace {

OfxStatus define(OfxParamSetHandle handle, const char* type, const char* name,
                 OfxPropertySetHandle* properties) {
  ParamSet* set = fromHandle<ParamSet>(handle);
  if (set == nullptr) {
    return kOfxStatErrBadHandle;
  }
  if (type == nullptr) {
    return kOfxStatErrUnknown;
  }
  if (name == nullptr) {
    return kOfxStatErrValue;
  }
  Param* param = nullptr;
  const OfxStatus status = set->define(type, name, &param);
  if (status == kOfxStatOK && properties != nullptr) {
    *properties = param->properties().handle();
  }
  return status;
}

OfxStatus getHandle(OfxParamSetHandle handle, const char* name, OfxParamHandle* param,
                    OfxPropertySetHandle* properties) {
  const ParamSet* set = fromHandle<ParamSet>(handle);
  if (set == nullptr) {
    return kOfxStatErrBadHandle;
  }
  Param* found = name == nullptr ? nullptr : set->find(name);
  if (found == nullptr) {
    return kOfxStatErrUnknown;
  }
  if (param == nullptr) {
    return kOfxStatErrValue;
  }
  *param = found->handle();
  if (properties != nullptr) {
    *properties = found->properties().handle();
  }
  return kOfxStatOK;
}

OfxStatus setProperties(OfxParamSetHandle handle, OfxPropertySetHandle* properties) {
  ParamSet* set = fromHandle<ParamSet>(handle);
  if (set == nullptr) {
    return kOfxStatErrBadHandle;
  }
  if (properties == nullptr) {
    return kOfxStatErrValue;
  }
  *properties = set->properties().handle();
  return kOfxStatOK;
}

OfxStatus paramProperties(OfxParamHandle handle, OfxPropertySetHandle* properties) {
  Param* param = fromHandle<Param>(handle);
  if (param == nullptr) {
    return kOfxStatErrBadHandle;
  }
  if (properties == nullptr) {
    return kOfxStatErrValue;
  }
  *properties = param->properties().handle();
  return kOfxStatOK;
}

// Values, keyframes and edit blocks are not offered yet.
OfxStatus valueUnsupported(OfxParamHandle, ...) { return kOfxStatErrUnsupported; }
OfxStatus timedUnsupported(OfxParamHandle, OfxTime, ...) { return kOfxStatErrUnsupported; }
OfxStatus integralUnsupported(OfxParamHandle, OfxTime, OfxTime, ...) {
  return kOfxStatErrUnsupported;
}
OfxStatus numKeysUnsupported(OfxParamHandle, unsigned int*) { return kOfxStatErrUnsupported; }
OfxStatus keyTimeUnsupported(OfxParamHandle, unsigned int, OfxTime*) {
  return kOfxStatErrUnsupported;
}
OfxStatus keyIndexUnsupported(OfxParamHandle, OfxTime, int, int*) {
  return kOfxStatErrUnsupported;
}
OfxStatus deleteKeyUnsupported(OfxParamHandle, OfxTime) { return kOfxStatErrUnsupported; }
OfxStatus deleteAllKeysUnsupported(OfxParamHandle) { return kOfxStatErrUnsupported; }
OfxStatus copyUnsupported(OfxParamHandle, OfxParamHandle, OfxTime, const OfxRangeD*) {
  return kOfxStatErrUnsupported;
}
OfxStatus editBeginUnsupported(OfxParamSetHandle, const char*) { return kOfxStatErrUnsupported; }
OfxStatus editEndUnsupported(OfxParamSetHandle) { return kOfxStatErrUnsupported; }

constexpr OfxParameterSuiteV1 table{
    define,
    getHandle,
    setProperties,
    paramProperties,
    valueUnsupported,
    timedUnsupported,
    timedUnsupported,
    integralUnsupported,
    valueUnsupported,
    timedUnsupported,
    numKeysUnsupported,
    keyTimeUnsupported,
    keyIndexUnsupported,
    deleteKeyUnsupported,
    deleteAllKeysUnsupported,
    copyUnsupported,
    editBeginUnsupported,
    editEndUnsupported,
};

}  // namespace

const OfxParameterSuiteV1& parameterSuite() { return table; }

}  // namespace tavrin::host
