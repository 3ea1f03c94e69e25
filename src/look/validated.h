#pragma once

#include "look/settings.h"

namespace tavrin {

// Clamps every field into its control's range and rounds choices to whole option indices.
// Throws std::invalid_argument("Nonfinite control: " + name) naming the first non-finite
// field in control-table order.
Settings validated(Settings settings);

}  // namespace tavrin
