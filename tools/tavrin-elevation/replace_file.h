#pragma once

#include <filesystem>
#include <span>

namespace tavrin::elevation {

// Writes bytes to path through a temporary file in the same folder that is renamed over it,
// so that a failure never leaves a partial file at path. Throws std::runtime_error.
void replaceFile(const std::filesystem::path& path, std::span<const unsigned char> bytes);

}  // namespace tavrin::elevation
