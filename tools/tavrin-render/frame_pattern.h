#pragma once

#include <string>
#include <string_view>

namespace tavrin::cli {

// Frame numbers in file names. A run of '#' is the frame number zero-padded to the run's
// length (shot.####.exr, frame 12 → shot.0012.exr); printf-style %d and %0Nd mean the same
// (N up to 9) and %% is a literal '%'. Every run and specifier in the name is replaced. A
// negative frame keeps its sign inside the width, as printf does: -5 in #### → -005.
// Any other '%' sequence (%s, %x, %5d, a lone %) is refused with a UserError, never
// interpreted.

// Whether the name holds a frame number. Throws UserError for a refused '%' sequence.
bool hasFramePattern(std::string_view name);

// The name for one frame; a name without a pattern is returned as it is (with %% made '%').
// Throws UserError for a refused '%' sequence.
std::string expandFramePattern(std::string_view name, int frame);

}  // namespace tavrin::cli
