/*
 * Puts the property suite's function table in front of PropertySet. A set or get call turns the
 * handle into a set, lets setterRefusal or getterRefusal answer first, and otherwise returns the
 * status of the set's own method unchanged. Injected faults are looked up through the set's host,
 * so the functions here keep no state of their own. reset and dimension check only the handle and
 * the name.
 */
#include "guarded.h"
#include "host.h"
#include "property_set.h"
#include "suites.h"

namespace tavrin::host {
namespace {

// What a setter answers before the set itself: a bad handle or name, or an injected fault.
OfxStatus setterRefusal(const PropertySet* set, const char* name) {
  // The handle is tested first because the fault lookup reaches the host through the set. The name
  // is tested before the set's methods turn it into a string_view, which is undefined for null.
  if (set == nullptr) {
    return kOfxStatErrBadHandle;
  }
  if (name == nullptr) {
    return kOfxStatErrUnknown;
  }
  // No fault becomes kOfxStatOK, which the callers take as leave to go on to the set.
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

// What a getter answers before the read itself, as setterRefusal for the setters.
OfxStatus getterRefusal(const PropertySet* set, const char* name) {
  if (set == nullptr) {
    return kOfxStatErrBadHandle;
  }
  if (name == nullptr) {
    return kOfxStatErrUnknown;
  }
  return set->host().faults().getterFault(name).value_or(kOfxStatOK);
}

template <class T>
OfxStatus getOne(OfxPropertySetHandle handle, const char* name, int index, T* value) {
  const PropertySet* set = fromHandle<PropertySet>(handle);
  const OfxStatus refusal = getterRefusal(set, name);
  return refusal != kOfxStatOK ? refusal : set->get(name, index, value);
}

template <class T>
OfxStatus getMany(OfxPropertySetHandle handle, const char* name, int count, T* values) {
  const PropertySet* set = fromHandle<PropertySet>(handle);
  const OfxStatus refusal = getterRefusal(set, name);
  return refusal != kOfxStatOK ? refusal : set->getN(name, count, values);
}

OfxStatus reset(OfxPropertySetHandle handle, const char* name) {
  PropertySet* set = fromHandle<PropertySet>(handle);
  if (set == nullptr) {
    return kOfxStatErrBadHandle;
  }
  // A null name gets the same answer as a name the set does not know.
  return name == nullptr ? kOfxStatErrUnknown : set->reset(name);
}

OfxStatus dimension(OfxPropertySetHandle handle, const char* name, int* count) {
  const PropertySet* set = fromHandle<PropertySet>(handle);
  if (set == nullptr) {
    return kOfxStatErrBadHandle;
  }
  return name == nullptr ? kOfxStatErrUnknown : set->dimension(name, count);
}

// Entries match the suite's members by position. Strings are set as const char* but read as char*,
// and each T used here needs its explicit instantiation in property_set.cpp.
constexpr OfxPropertySuiteV1 table{
    guarded<setOne<void*>>,   guarded<setOne<const char*>>,
    guarded<setOne<double>>,  guarded<setOne<int>>,
    guarded<setMany<void*>>,  guarded<setMany<const char*>>,
    guarded<setMany<double>>, guarded<setMany<int>>,
    guarded<getOne<void*>>,   guarded<getOne<char*>>,
    guarded<getOne<double>>,  guarded<getOne<int>>,
    guarded<getMany<void*>>,  guarded<getMany<char*>>,
    guarded<getMany<double>>, guarded<getMany<int>>,
    guarded<reset>,           guarded<dimension>,
};

}  // namespace

const OfxPropertySuiteV1& propertySuite() { return table; }

}  // namespace tavrin::host
