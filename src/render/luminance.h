#pragma once

#include "assets/v.h"

namespace tavrin {

// Rec.709 luminance of a linear RGB colour.
inline double luminance(V c) { return 0.2126 * c.x + 0.7152 * c.y + 0.0722 * c.z; }

}  // namespace tavrin
