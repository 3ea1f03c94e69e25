#pragma once

#include "look/settings.h"

namespace tavrin {

// The complete record of built-in look `index` (0..15, Look); an index outside that range
// gives the default record with `look` clamped into 0..15.
Settings lookSettings(int index);

}  // namespace tavrin
