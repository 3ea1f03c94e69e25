#pragma once

#include <string_view>
#include <vector>

#include "session/described_controls.h"
#include "session/effect_instance.h"

namespace tavrin::cli {

// Applies a look, named or by index, as a user does in a host: chooses it in the look choice,
// then presses the Apply look button; the host tells the plug-in of each change as a user edit,
// and the plug-in writes the look's controls. Throws UserError for a look it does not have,
// PluginFailure when the plug-in fails to apply it.
void applyLook(EffectInstance& instance, const std::vector<ControlInfo>& controls, std::string_view look);

// Chooses look `index` and presses the button.
void applyLook(EffectInstance& instance, int index);

}  // namespace tavrin::cli
