/*
 * Implements the OpenFX parameter suite, the table of C functions through which a plug-in defines,
 * reads and writes parameters. Each working entry turns its handle back into a ParamSet or Param,
 * checks its arguments and passes the call on, answering with a status. The four variadic value
 * functions share two helpers, readValue and writeValue, which pick the argument's C type from the
 * parameter's type. Several entries first ask the host's fault settings for a status to return in
 * place of doing the work.
 */
#include <cstdarg>
#include <iterator>
#include <optional>
#include <string>
#include <variant>

#include "guarded.h"
#include "host.h"
#include "param_set.h"
#include "suites.h"

namespace tavrin::host {
namespace {

// Null strings are answered before set->define, whose string_view arguments cannot be built from a
// null pointer. The property handle is optional and is written only when the definition succeeds.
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
  // A null name counts as a name that is not found, so it answers kOfxStatErrUnknown rather than
  // kOfxStatErrValue.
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

// The values follow the handle as C variadic arguments: a double for a double parameter, a
// const char* for a string and an int for the others; pointers to them when reading. The variadic
// functions cannot be wrapped by `guarded`, so they guard their bodies themselves.
bool takesDouble(const Param& param) { return param.type() == kOfxParamTypeDouble; }
bool takesString(const Param& param) { return param.type() == kOfxParamTypeString; }

// An empty time means the set's current time. The va_list is consumed here, at most one argument
// per call, after the handle and fault checks.
OfxStatus readValue(OfxParamHandle handle, std::optional<OfxTime> time, va_list values) {
  const Param* param = fromHandle<Param>(handle);
  if (param == nullptr) {
    return kOfxStatErrBadHandle;
  }
  if (const auto fault = param->properties().host().faults().paramGetFault(param->name())) {
    return *fault;
  }
  // Strings leave early because the plug-in receives a pointer, not a copy. It must point at text
  // the parameter holds, as text in the local value below would be gone on return.
  if (takesString(*param)) {
    const char** out = va_arg(values, const char**);
    return out != nullptr ? param->handOut(time, out) : kOfxStatErrValue;
  }
  ParamValue value;
  // A configured answer stands in for the stored value, and the parameter is then not read at all.
  if (const auto answer = param->properties().host().faults().choiceAnswer(param->name())) {
    value = *answer;
  } else if (const OfxStatus status = param->read(time, &value); status != kOfxStatOK) {
    return status;
  }
  if (takesDouble(*param)) {
    double* out = va_arg(values, double*);
    if (out == nullptr) {
      return kOfxStatErrValue;
    }
    *out = std::get<double>(value);
  } else {
    int* out = va_arg(values, int*);
    if (out == nullptr) {
      return kOfxStatErrValue;
    }
    *out = std::get<int>(value);
  }
  return kOfxStatOK;
}

// An empty key writes the value at the current time; otherwise a key is set at the given time.
OfxStatus writeValue(OfxParamHandle handle, std::optional<OfxTime> key, va_list values) {
  Param* param = fromHandle<Param>(handle);
  if (param == nullptr) {
    return kOfxStatErrBadHandle;
  }
  if (const auto fault = param->properties().host().faults().paramSetFault(param->name())) {
    return *fault;
  }
  // Without a value there is no known argument type, so this has to be settled before va_arg is
  // used.
  if (!param->hasValue()) {
    return kOfxStatErrBadHandle;
  }
  if (takesString(*param)) {
    const char* text = va_arg(values, const char*);
    if (text == nullptr) {
      return kOfxStatErrValue;
    }
    // The text is copied into a string, so the plug-in may reuse its buffer after the call.
    return param->write(key, ParamValue(std::string(text)));
  }
  // Only the chosen branch runs, so exactly one argument is taken. C promotes a float argument to
  // double and a bool to int, which is why these two types are enough.
  const ParamValue value =
      takesDouble(*param) ? ParamValue(va_arg(values, double)) : ParamValue(va_arg(values, int));
  return param->write(key, value);
}

OfxStatus getValue(OfxParamHandle handle, ...) {
  va_list values;
  va_start(values, handle);
  // The status is kept in a variable so that va_end runs in the same function as va_start, before
  // the return.
  const OfxStatus status =
      answered<OfxStatus>([&] { return readValue(handle, std::nullopt, values); });
  va_end(values);
  return status;
}

OfxStatus getValueAtTime(OfxParamHandle handle, OfxTime time, ...) {
  va_list values;
  va_start(values, time);
  const OfxStatus status = answered<OfxStatus>([&] { return readValue(handle, time, values); });
  va_end(values);
  return status;
}

OfxStatus setValue(OfxParamHandle handle, ...) {
  va_list values;
  va_start(values, handle);
  const OfxStatus status =
      answered<OfxStatus>([&] { return writeValue(handle, std::nullopt, values); });
  va_end(values);
  return status;
}

OfxStatus setValueAtTime(OfxParamHandle handle, OfxTime time, ...) {
  va_list values;
  va_start(values, time);
  const OfxStatus status = answered<OfxStatus>([&] { return writeValue(handle, time, values); });
  va_end(values);
  return status;
}

OfxStatus numKeys(OfxParamHandle handle, unsigned int* count) {
  const Param* param = fromHandle<Param>(handle);
  if (param == nullptr) {
    return kOfxStatErrBadHandle;
  }
  if (const auto fault = param->properties().host().faults().paramGetFault(param->name())) {
    return *fault;
  }
  if (count == nullptr) {
    return kOfxStatErrValue;
  }
  return param->countKeys(count);
}

// Keys are numbered from 0 in order of time: with keys at 0, 12 and 24, nth 1 gives 12 and nth 3
// gives kOfxStatErrBadIndex. Without keys every nth is a bad index. hasValue is checked first
// because keys() throws on a parameter without a value.
OfxStatus keyTime(OfxParamHandle handle, unsigned int nth, OfxTime* time) {
  const Param* param = fromHandle<Param>(handle);
  if (param == nullptr || !param->hasValue()) {
    return kOfxStatErrBadHandle;
  }
  if (time == nullptr) {
    return kOfxStatErrValue;
  }
  // keys() returns a copy, so it is held in a variable while the iterator walks it.
  const auto keys = param->keys();
  if (nth >= keys.size()) {
    return kOfxStatErrBadIndex;
  }
  *time = std::next(keys.begin(), nth)->first;
  return kOfxStatOK;
}

OfxStatus editBegin(OfxParamSetHandle handle, const char* label) {
  ParamSet* set = fromHandle<ParamSet>(handle);
  if (set == nullptr) {
    return kOfxStatErrBadHandle;
  }
  // A fault status returns before the set is touched, so no block is opened.
  if (const auto fault = set->properties().host().faults().editBeginStatus) {
    return *fault;
  }
  if (label == nullptr) {
    return kOfxStatErrValue;
  }
  return set->editBegin(label);
}

OfxStatus editEnd(OfxParamSetHandle handle) {
  ParamSet* set = fromHandle<ParamSet>(handle);
  if (set == nullptr) {
    return kOfxStatErrBadHandle;
  }
  // A fault status here leaves the block open, and a later editBegin on the set then answers
  // kOfxStatFailed.
  if (const auto fault = set->properties().host().faults().editEndStatus) {
    return *fault;
  }
  return set->editEnd();
}

// Derivatives, integrals and key editing are not offered.
OfxStatus timedUnsupported(OfxParamHandle, OfxTime, ...) { return kOfxStatErrUnsupported; }
OfxStatus integralUnsupported(OfxParamHandle, OfxTime, OfxTime, ...) {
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

// Entries are matched by position to the members of OfxParameterSuiteV1. getValue and setValue
// have the same signature, so swapping them would still compile. The variadic entries stand
// without guarded.
constexpr OfxParameterSuiteV1 table{
    guarded<define>,
    guarded<getHandle>,
    guarded<setProperties>,
    guarded<paramProperties>,
    getValue,
    getValueAtTime,
    timedUnsupported,
    integralUnsupported,
    setValue,
    setValueAtTime,
    guarded<numKeys>,
    guarded<keyTime>,
    guarded<keyIndexUnsupported>,
    guarded<deleteKeyUnsupported>,
    guarded<deleteAllKeysUnsupported>,
    guarded<copyUnsupported>,
    guarded<editBegin>,
    guarded<editEnd>,
};

}  // namespace

// The table has static storage, so a plug-in may keep its address for as long as the host module
// is loaded.
const OfxParameterSuiteV1& parameterSuite() { return table; }

}  // namespace tavrin::host
