#pragma once

#include <vector>

#include "options.h"
#include "session/described_controls.h"
#include "session/loaded_plugin.h"

namespace tavrin::cli {

// Renders what the options ask for with one instance of the plug-in: the -o frames, then the
// --contact-sheet, for the frames of its chunk (see framesToRender); a --submit run stops once
// everything is checked. Every input is checked before the first file is written: the output names and
// folders, the controls and looks, and every plate file. Throws UserError for bad input,
// PluginFailure when the plug-in fails.
void renderRun(LoadedPlugin& plugin, const std::vector<ControlInfo>& controls, const Options& options);

}  // namespace tavrin::cli
