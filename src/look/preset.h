#pragma once

#include "look/settings.h"

namespace tavrin {

// The complete record of built-in look `index` (0..15); an index outside that range gives the
// default record with `preset` clamped into 0..15.
Settings preset(int index);

}  // namespace tavrin
