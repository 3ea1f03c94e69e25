#pragma once

#include <span>

namespace tavrin::cli {

// Sets every sample to `value`, a piece per usable processor: a frame-sized buffer's first
// touch (its page faults) is most of the cost, and it spreads like the copying.
void parallelFill(std::span<float> samples, float value);

}  // namespace tavrin::cli
