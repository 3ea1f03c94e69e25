#pragma once

#include "options.h"

namespace tavrin::cli {

// Refuses, with a UserError, options that parse one by one but cannot work together: nothing to
// do, plates in a context without their clips, --size beside a plate, --half without an EXR
// output, --test-plate beside a render, a file name without a frame number for several frames,
// file names with '%' sequences that are not frame numbers, and frames beyond the plug-in's
// time range.
void checkOptions(const Options& options);

}  // namespace tavrin::cli
