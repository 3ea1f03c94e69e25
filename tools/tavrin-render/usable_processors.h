#pragma once

namespace tavrin::cli {

// The processors this process may run on, which a CPU affinity (taskset, a container) limits;
// at least 1.
int usableProcessors();

}  // namespace tavrin::cli
