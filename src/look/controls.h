#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "look/control.h"

namespace tavrin {

// Every look control, in the order the parameters are declared to the host. Built once on
// first use, read-only afterwards.
const std::vector<Control>& controls();

// The names of the built-in looks, by look index (Look); the options of the look control.
const std::vector<std::string>& lookNames();

// The position in controls() of the row of that name; none for a name no row has.
std::optional<std::size_t> controlIndex(std::string_view name);

}  // namespace tavrin
