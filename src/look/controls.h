#pragma once

#include <string>
#include <vector>

#include "look/control.h"

namespace tavrin {

// Every look control, in the order the parameters are declared to the host. Built once on
// first use, read-only afterwards.
const std::vector<Control>& controls();

// The names of the built-in looks, by look index; the options of the "preset" control.
const std::vector<std::string>& presetNames();

}  // namespace tavrin
