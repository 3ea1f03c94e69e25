/*
 * Reads host properties in two ways: the functions ending in Or replace a failed read with the
 * caller's fallback, while the others hand the status to check, which throws.
 */
#include "ofx/property_reads.h"

#include "ofx/properties.h"
#include "ofx/suites.h"

namespace tavrin::ofx {

int intOr(OfxPropertySetHandle props, const char* name, int fallback) {
  int value = 0;
  return prop().propGetInt(props, name, 0, &value) == kOfxStatOK ? value : fallback;
}

double realOr(OfxPropertySetHandle props, const char* name, double fallback) {
  double value = 0;
  return prop().propGetDouble(props, name, 0, &value) == kOfxStatOK ? value : fallback;
}

// The view refers to the host's own characters, or to the fallback's, and copies neither. Use it
// before the property set is changed or released.
std::string_view stringOr(OfxPropertySetHandle props, const char* name, std::string_view fallback) {
  char* value = nullptr;
  if (prop().propGetString(props, name, 0, &value) != kOfxStatOK || value == nullptr) {
    return fallback;
  }
  return value;
}

std::array<double, 2> realsOr(OfxPropertySetHandle props, const char* name,
                              std::array<double, 2> fallback) {
  std::array<double, 2> values{};
  // Both values are read in one call, so a failure yields the whole fallback, never one value from
  // each.
  if (prop().propGetDoubleN(props, name, 2, values.data()) != kOfxStatOK) {
    return fallback;
  }
  return values;
}

// Only the status is checked: a host that answers with a null pointer gets null passed on, and
// readLayout leaves that case to checkGeometry.
void* pointer(OfxPropertySetHandle props, const char* name) {
  void* value = nullptr;
  check(prop().propGetPointer(props, name, 0, &value));
  return value;
}

int integer(OfxPropertySetHandle props, const char* name) {
  int value = 0;
  check(prop().propGetInt(props, name, 0, &value));
  return value;
}

std::array<int, 4> ints4(OfxPropertySetHandle props, const char* name) {
  std::array<int, 4> values{};
  check(prop().propGetIntN(props, name, 4, values.data()));
  return values;
}

std::array<double, 2> reals2(OfxPropertySetHandle props, const char* name) {
  std::array<double, 2> values{};
  check(prop().propGetDoubleN(props, name, 2, values.data()));
  return values;
}

}  // namespace tavrin::ofx
