#pragma once

#include <optional>
#include <string>

#include "assets/map.h"

namespace tavrin {

// Reads a "moon-height.bin" elevation grid (heights in km, one float each, no levels); nothing when
// the file cannot be opened. Throws std::runtime_error when the file is malformed, and for a name
// that is not a regular file (a folder, FIFO or device), whose header cannot be read.
std::optional<Map> readElevation(const std::string& path);

}  // namespace tavrin
