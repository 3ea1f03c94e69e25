#pragma once

#include <vector>

#include "options.h"

namespace tavrin::cli {

// The frames a run renders, in order: its --chunk of --frames (all of them without one), less
// those whose -o file is already in place with --skip-existing. A --submit run checks the whole
// range. Throws UserError as chunkIndex does.
std::vector<int> framesToRender(const Options& options);

}  // namespace tavrin::cli
