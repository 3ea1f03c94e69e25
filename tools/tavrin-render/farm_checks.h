#pragma once

#include "options.h"

namespace tavrin::cli {

// Refuses farm options that cannot work together: submission options without --submit, a
// submission of anything but -o frames or with more chunks than frames, --chunk with --submit,
// --skip-existing without -o. Throws UserError.
void checkFarmOptions(const Options& options);

}  // namespace tavrin::cli
