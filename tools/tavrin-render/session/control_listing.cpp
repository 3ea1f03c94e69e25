/*
 * Prints the described controls, or only the options of the look choice, as aligned plain text.
 * The control listing first measures its columns, then orders pointers to the controls by group,
 * and writes a summary line for each control with a choice's options beneath it. The look lookup
 * throws when the control is missing or is not a choice, so code that applies a look can rely on
 * its result too.
 */
#include "session/control_listing.h"

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>

#include "look/parameter_names.h"
#include "session/plugin_failure.h"

namespace tavrin::cli {
namespace {

std::string number(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// Text that fills or exceeds the width still gets one space, so two columns never run together.
std::string padded(const std::string& text, std::size_t width) {
  return text + std::string(width > text.size() ? width - text.size() : 1, ' ');
}

std::string summary(const ControlInfo& control) {
  if (control.text) return "text, default \"" + control.defaultText + "\"";
  // Tested before the choice case because a boolean is marked as a choice too, and would otherwise
  // print as "choice, default 1 (On)".
  if (control.boolean) return std::string("on or off, default ") + (control.defaultValue != 0 ? "on" : "off");
  if (!control.choice) {
    return "number, default " + number(control.defaultValue) + ", range " + number(control.minimum) + " to " +
           number(control.maximum);
  }
  const auto index = static_cast<std::size_t>(control.defaultValue);
  // An index past the last option prints as the bare number, with no label after it.
  const std::string chosen = index < control.options.size() ? " (" + control.options[index] + ")" : "";
  return "choice, default " + number(control.defaultValue) + chosen;
}

void printOptions(std::ostream& out, const std::vector<std::string>& options, std::size_t indent) {
  for (std::size_t i = 0; i < options.size(); ++i) {
    out << std::string(indent, ' ') << padded(std::to_string(i), 4) << options[i] << '\n';
  }
}

}  // namespace

void printControls(std::ostream& out, const std::vector<ControlInfo>& controls) {
  std::size_t nameWidth = 0;
  std::size_t labelWidth = 0;
  for (const ControlInfo& control : controls) {
    nameWidth = std::max(nameWidth, control.name.size() + 2);
    labelWidth = std::max(labelWidth, control.label.size() + 2);
  }
  std::vector<const ControlInfo*> byGroup;
  for (const ControlInfo& control : controls) byGroup.push_back(&control);
  // The stable sort keeps the controls of one group in the order they were described, and sorting
  // pointers leaves the caller's list as it was.
  std::ranges::stable_sort(byGroup, {}, &ControlInfo::groupOrder);
  const std::string* group = nullptr;
  for (const ControlInfo* control : byGroup) {
    if (group == nullptr || *group != control->group) {
      out << (group == nullptr ? "" : "\n") << control->groupLabel << " (" << control->group << ")\n";
      group = &control->group;
    }
    out << "  " << padded(control->name, nameWidth) << padded(control->label, labelWidth) << summary(*control) << '\n';
    // Labels start at column 2 + nameWidth, so the options sit two columns to their right.
    if (!control->boolean) printOptions(out, control->options, 4 + nameWidth);
  }
}

const ControlInfo& lookControl(const std::vector<ControlInfo>& controls) {
  const ControlInfo* looks = findControl(controls, names::lookControl);
  if (looks == nullptr || !looks->choice) {
    throw PluginFailure("the plug-in describes no look choice '" + std::string(names::lookControl) + "'");
  }
  return *looks;
}

void printLooks(std::ostream& out, const std::vector<ControlInfo>& controls) {
  printOptions(out, lookControl(controls).options, 0);
}

}  // namespace tavrin::cli
