#pragma once

#include <iosfwd>
#include <vector>

#include "session/described_controls.h"

namespace tavrin::cli {

// --list-controls: every control under its group's label, with its name, label, kind, default,
// range and, for a choice, its options by index.
void printControls(std::ostream& out, const std::vector<ControlInfo>& controls);

// --list-looks: the options of the look choice, by index. Throws PluginFailure when the
// plug-in describes no look choice.
void printLooks(std::ostream& out, const std::vector<ControlInfo>& controls);

// The look choice. Throws PluginFailure when the plug-in describes none.
const ControlInfo& lookControl(const std::vector<ControlInfo>& controls);

}  // namespace tavrin::cli
