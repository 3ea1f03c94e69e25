#pragma once

#include <optional>
#include <string>

#include "assets/map.h"

namespace tavrin {

// Reads a "moon-height.bin" elevation grid (heights in km, no levels); nothing when the file
// cannot be opened. Throws std::runtime_error when the file is malformed.
std::optional<Map> readElevation(const std::string& path);

}  // namespace tavrin
