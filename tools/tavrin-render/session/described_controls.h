#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "effect.h"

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
  bool boolean = false;     // a choice of "Off" and "On"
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

}  // namespace tavrin::cli
