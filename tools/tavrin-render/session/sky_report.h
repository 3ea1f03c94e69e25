#pragma once

#include <ostream>

#include "options.h"
#include "session/effect_instance.h"

namespace tavrin::cli {

// --sky-report: for each frame, the plug-in's own account of its sky, one JSON line each. The
// tool presses the plug-in's hidden report button at the frame's time and prints what it wrote.
// Throws PluginFailure with the plug-in's message when it cannot compute the sky.
void printSkyReports(EffectInstance& instance, const Options& options, std::ostream& out);

}  // namespace tavrin::cli
