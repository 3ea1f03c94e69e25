#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace tavrin::cli {

// Reads the headers of every part of the EXR file open in `stream`, with both of OpenEXR's header
// parsers (the C++ library's, which OpenImageIO opens the file with, and the core library's),
// neither of which allocates image buffers, and says what makes the file too large to open: a
// data or display window beyond the image limits, a tile beyond kMaxExrTileSide, a chunk that
// unpacks to more than kMaxExrChunkBytes, or headers that do not parse ("damaged EXR image (…)").
// Nothing when every header is within the limits. The stream's position is left as it was.
std::optional<std::string> exrHeaderProblem(std::FILE* stream);

inline constexpr int kMaxExrTileSide = 8192;
inline constexpr unsigned long long kMaxExrChunkBytes = 1ULL << 30;

}  // namespace tavrin::cli
