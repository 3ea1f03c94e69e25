#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "options.h"
#include "session/effect_instance.h"

namespace tavrin::cli {

// --sky-report: for each frame, the plug-in's own account of its sky, one JSON line each. The
// tool presses the plug-in's hidden report button at the frame's time and prints what it wrote.
// Throws PluginFailure with the plug-in's message when it cannot compute the sky.
void printSkyReports(EffectInstance& instance, const Options& options, std::ostream& out);

// In sky mode, the frame's UTC date and time to the minute as the plug-in reports it
// ("2024-04-08 18:17"); nothing in manual mode.
std::optional<std::string> skyInstant(EffectInstance& instance, const Options& options, int frame);

}  // namespace tavrin::cli
