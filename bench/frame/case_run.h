#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "bench_case.h"

namespace tavrin::bench {

// How long a case may keep rendering: at least once, at most `maxRuns` times, and no run is
// started that would end past `seconds` of rendering.
struct RunBudget {
  int maxRuns = 5;
  double seconds = 2.5;
};

// What one process measured of a case, rendered through the test host against a bundle.
struct CaseResult {
  double renderMs = 0;  // the render action, the median of `runs`
  int runs = 0;
  double firstInstanceMs = 0;  // create-instance, the first in the process: maps decoded
  int threads = 0;             // the most threads seen during the renders, the bench's included
  double peakMiB = 0;          // the process's peak resident size
  double workingMiB = -1;      // the peak during the renders beyond what was resident before
};

// Loads the bundle in this process, makes one instance of the case's scene with the host's
// images allocated, and renders the whole frame. Throws std::runtime_error on any failure.
CaseResult runCase(const Case& c, const std::filesystem::path& bundle, const RunBudget& budget);

// One line for the parent to read back, and its reading.
std::string formatResult(const CaseResult& result);
std::optional<CaseResult> parseResult(const std::string& line);

}  // namespace tavrin::bench
