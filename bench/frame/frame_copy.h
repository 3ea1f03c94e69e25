#pragma once

#include <cstddef>

namespace tavrin::bench {

// The floor a frame's render is set against: milliseconds one thread takes to copy `bytes`,
// the median of a few copies, into pages already written and into pages fresh from the kernel.
struct CopyFloor {
  double warmMs = 0;
  double freshMs = 0;
};

CopyFloor measureCopy(std::size_t bytes);

}  // namespace tavrin::bench
