#pragma once

#include <algorithm>
#include <vector>

namespace tavrin::bench {

using Samples = std::vector<double>;

// The middle sample (the mean of the two middle ones for an even count); 0 for none.
inline double median(Samples samples) {
  if (samples.empty()) {
    return 0;
  }
  std::ranges::sort(samples);
  const std::size_t middle = samples.size() / 2;
  return samples.size() % 2 == 1 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
}

}  // namespace tavrin::bench
