#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tavrin::elevation {

// The bytes of a regular file the user named, from offset on: exactly `count` bytes, or the rest
// of the file when count is absent. A FIFO, device or folder is refused without blocking, and a
// file holding more than maxBytes from offset on is refused before anything is allocated.
// Throws std::runtime_error naming the file.
std::vector<unsigned char> readInputFile(const std::filesystem::path& path, std::uint64_t offset,
                                         std::uint64_t maxBytes);

}  // namespace tavrin::elevation
