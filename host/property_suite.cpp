#include "host.h"
#include "property_set.h"
#include "suites.h"

namespace tavrin::host {
namespace {

// What a setter answers before the set itself: a bad handle or name, or an injected fault
// (faults apply to the setters only).
OfxStatus setterRefusal(const PropertySet* set, const char* name) {
  if (set == nullptr) {
    return kOfxStatErrBadHandle;
  }
  if (name == nullptr) {
    return kOfxStatErrUnknown;
  }
  return set->host().faults().setterFault(name).value_or(kOfxStatOK);
}

template <class T>
OfxStatus setOne(OfxPropertySetHandle handle, const char* name, int index, T value) {
  PropertySet* set = fromHandle<PropertySet>(handle);
  const OfxStatus refusal = setterRefusal(set, name);
  return refusal != kOfxStatOK ? refusal : set->set(name, index, value);
}

template <class T>
OfxStatus setMany(OfxPropertySetHandle handle, const char* name, int count, const T* values) {
  PropertySet* set = fromHandle<PropertySet>(handle);
  const OfxStatus refusal = setterRefusal(set, name);
  return refusal != kOfxStatOK ? refusal : set->setN(name, count, values);
}

template <class T>
OfxStatus getOne(OfxPropertySetHandle handle, const char* name, int index, T* value) {
  const PropertySet* set = fromHandle<PropertySet>(handle);
  if (set == nullptr) {
    return kOfxStatErrBadHandle;
  }
  return name == nullptr ? kOfxStatErrUnknown : set->get(name, index, value);
}

template <class T>
OfxStatus getMany(OfxPropertySetHandle handle, const char* name, int count, T* values) {
  const PropertySet* set = fromHandle<PropertySet>(handle);
  if (set == nullptr) {
    return kOfxStatErrBadHandle;
  }
  return name == nullptr ? kOfxStatErrUnknown : set->getN(name, count, values);
}

OfxStatus reset(OfxPropertySetHandle handle, const char* name) {
  PropertySet* set = fromHandle<PropertySet>(handle);
  if (set == nullptr) {
    return kOfxStatErrBadHandle;
  }
  return name == nullptr ? kOfxStatErrUnknown : set->reset(name);
}

OfxStatus dimension(OfxPropertySetHandle handle, const char* name, int* count) {
  const PropertySet* set = fromHandle<PropertySet>(handle);
  if (set == nullptr) {
    return kOfxStatErrBadHandle;
  }
  return name == nullptr ? kOfxStatErrUnknown : set->dimension(name, count);
}

constexpr OfxPropertySuiteV1 table{
    setOne<void*>,   setOne<const char*>,   setOne<double>,   setOne<int>,
    setMany<void*>,  setMany<const char*>,  setMany<double>,  setMany<int>,
    getOne<void*>,   getOne<char*>,         getOne<double>,   getOne<int>,
    getMany<void*>,  getMany<char*>,        getMany<double>,  getMany<int>,
    reset,           dimension,
};

}  // namespace

const OfxPropertySuiteV1& propertySuite() { return table; }

}  // namespace tavrin::host
