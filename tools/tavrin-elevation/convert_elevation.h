#pragma once

#include <filesystem>

namespace tavrin::elevation {

// Converts a PDS simple-cylindrical elevation image, described by its label, into
// moon-height.bin: int32 width and height, then float32 heights in km relative to the
// reference radius, row 0 at the north pole, column 0 at longitude -180°, all little-endian.
// Throws std::runtime_error with a message for the user; output is then left untouched. An
// output that is not a regular file (a folder, a FIFO, a device) or that is the image or the
// label under any name (a link) is refused before anything is read.
void convertElevation(const std::filesystem::path& image, const std::filesystem::path& label,
                      const std::filesystem::path& output);

}  // namespace tavrin::elevation
