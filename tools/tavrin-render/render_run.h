#pragma once

#include <vector>

#include "command_line.h"
#include "controls.h"
#include "session.h"

namespace tavrin::cli {

// Renders what the options ask for with one instance of the plug-in: the -o frames, then the
// --contact-sheet, then the --frame-sheet, for the frames of its chunk (its --chunk of --frames,
// less those whose -o file is in place with --skip-existing); a --submit run stops once
// everything is checked. Every input is checked before the first file is written: the output
// names and folders, the controls and looks, every plate file, and that no output is a file the
// run reads. Throws UserError for bad
// input, PluginFailure when the plug-in fails.
void renderRun(LoadedPlugin& plugin, const std::vector<ControlInfo>& controls,
               const Options& options);

}  // namespace tavrin::cli
