#pragma once

#include <string_view>

#include "float_image.h"
#include "image_limits.h"

namespace tavrin::cli {

// Strict parsing of option values: the whole text must be the value. `what` names the option or
// control in the UserError, e.g. "--scale: 'fast' is not a number".

// A finite decimal number ("0.5", "-2", "+1e-3"); no spaces, hex, inf or nan.
double parseNumber(std::string_view text, std::string_view what);

// A whole number that fits an int ("12", "-3", "2.0", "1e3").
int parseInteger(std::string_view text, std::string_view what);

// "WxH" (or "WXH"), each side from 1 to kMaxImageSide pixels and at most kMaxImagePixels in all.
ImageSize parseSize(std::string_view text, std::string_view what);

}  // namespace tavrin::cli
