#pragma once

#include <string_view>
#include <vector>

#include "options.h"
#include "param_set.h"
#include "session/described_controls.h"

namespace tavrin::cli {

// How a user names what they mean; the listing option is the one that shows the choices.
struct Wording {
  std::string_view what;        // "--set phase", "--look"
  std::string_view notOneOf;    // "is not one of its options", "is not a look"
  std::string_view listOption;  // "--list-controls", "--list-looks"
};

// The control of that name. Throws UserError naming the closest controls.
const ControlInfo& namedControl(const std::vector<ControlInfo>& controls, std::string_view name,
                                std::string_view what);

// A choice's option by its index or its label (case and the kind of dash do not matter).
// Throws UserError for an index out of range or a label it does not have, naming the closest.
int optionIndex(const ControlInfo& control, std::string_view text, const Wording& wording);

// A value as the control takes it: a number within its range, or a choice's option.
// Throws UserError for text that does not parse or lies outside.
host::ParamValue controlValue(const ControlInfo& control, std::string_view text, std::string_view what);

// --set values, then --key keyframes, into the instance's parameters, as a user enters them.
void applyControls(host::ParamSet& params, const std::vector<ControlInfo>& controls, const Options& options);

}  // namespace tavrin::cli
