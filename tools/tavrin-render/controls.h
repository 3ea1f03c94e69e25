#pragma once

// The plug-in's controls as its descriptor declares them: read from the descriptor, listed and
// described for the user, set from the command line, and the looks applied as a user does.

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "effect.h"
#include "param_set.h"
#include "session.h"

namespace tavrin::cli {

// One control as the plug-in described it: a number, a choice among labelled options (a
// boolean is the choice of Off and On), or text.
struct ControlInfo {
  std::string name;
  std::string label;
  std::string group;       // the group parameter's name
  std::string groupLabel;  // its label
  int groupOrder = 0;      // the group's place among the groups, in the order they were defined
  bool choice = false;
  bool boolean = false;  // a choice of "Off" and "On"
  bool text = false;
  std::string defaultText;  // a text's default
  double defaultValue = 0;  // a choice's option index
  double minimum = 0;
  double maximum = 0;
  std::vector<std::string> options;  // a choice's labels, by index
};

// The number, choice, boolean and text parameters of a descriptor that it does not keep
// secret, in the order it defined them.
std::vector<ControlInfo> describedControls(const host::Effect& descriptor);

// The control of that name, or null.
const ControlInfo* findControl(const std::vector<ControlInfo>& controls, std::string_view name);

// --list-controls: every control under its group's label, with its name, label, kind, default,
// range and, for a choice, its options by index.
void printControls(std::ostream& out, const std::vector<ControlInfo>& controls);

// --list-looks: the options of the look choice, by index. Throws PluginFailure when the
// plug-in describes no look choice.
void printLooks(std::ostream& out, const std::vector<ControlInfo>& controls);

// --describe: the effect (label, version, identifier, grouping, description and contexts), the
// clips of the plug-in's context, and every parameter, secret or not, under its group in the
// order the groups were defined (those outside a described group last, by parent name), with its
// kind, default, range and slider range, or a choice's options.
void printDescription(std::ostream& out, const LoadedPlugin& plugin);

// The look choice. Throws PluginFailure when the plug-in describes none.
const ControlInfo& lookControl(const std::vector<ControlInfo>& controls);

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
host::ParamValue controlValue(const ControlInfo& control, std::string_view text,
                              std::string_view what);

// --set values, then --key keyframes, into the instance's parameters, as a user enters them.
void applyControls(host::ParamSet& params, const std::vector<ControlInfo>& controls,
                   const Options& options);

// Checks the values each of `frames` takes once keyed, before any frame renders: in sky mode
// (and in every frame for --sky-report, which describes the sky of manual frames too), that
// skyTime reads as a date and time and that skyTimeScale keeps the frame's instant within the
// years the plug-in computes the sky for. Throws UserError naming the frame and the control.
// Numbers only: nothing is rendered, so a run of a million frames is checked in moments.
void checkFrameValues(const host::ParamSet& params, const Options& options,
                      std::span<const int> frames);

// Applies a look, named or by index, as a user does in a host: chooses it in the look choice,
// then presses the Apply look button; the host tells the plug-in of each change as a user edit,
// and the plug-in writes the look's controls. Throws UserError for a look it does not have,
// PluginFailure when the plug-in fails to apply it.
void applyLook(EffectInstance& instance, const std::vector<ControlInfo>& controls,
               std::string_view look);

// Chooses look `index` and presses the button.
void applyLook(EffectInstance& instance, int index);

}  // namespace tavrin::cli
