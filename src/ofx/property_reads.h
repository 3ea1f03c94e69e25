#pragma once

#include <array>
#include <string_view>

#include "ofx_property.h"

namespace tavrin::ofx {

// Reads of a property at index 0 that a host may leave unanswered: `fallback` stands in for a
// failed read and, for strings, for a null answer.
int intOr(OfxPropertySetHandle props, const char* name, int fallback);
double realOr(OfxPropertySetHandle props, const char* name, double fallback);
std::string_view stringOr(OfxPropertySetHandle props, const char* name, std::string_view fallback);
std::array<double, 2> realsOr(OfxPropertySetHandle props, const char* name,
                              std::array<double, 2> fallback);

// Reads that must be answered; a failure raises Error with the host's status.
void* pointer(OfxPropertySetHandle props, const char* name);
int integer(OfxPropertySetHandle props, const char* name);
std::array<int, 4> ints4(OfxPropertySetHandle props, const char* name);
std::array<double, 2> reals2(OfxPropertySetHandle props, const char* name);

}  // namespace tavrin::ofx
