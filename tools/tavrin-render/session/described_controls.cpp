/*
 * Reads a descriptor's parameters into the flat records that the listings and the value parsing
 * work from. One pass numbers the group parameters in order of definition; a second turns each
 * parameter the tool can set into a record and joins it to its group by the parent's name. The
 * flags on a record tell its kind, and later code tests them in a fixed order because a boolean
 * also counts as a choice.
 */
#include "session/described_controls.h"

#include <map>
#include <optional>
#include <utility>

#include "ofx_param.h"

namespace tavrin::cli {
namespace {

struct Group {
  std::string label;
  int order = 0;
};

std::map<std::string, Group, std::less<>> groups(const host::Effect& descriptor) {
  std::map<std::string, Group, std::less<>> found;
  for (const auto& param : descriptor.params().all()) {
    if (param->type() != kOfxParamTypeGroup) continue;
    // Read before the insertion below makes the map grow, so the first group gets 0.
    const int order = static_cast<int>(found.size());
    found[param->name()] = {param->properties().string(kOfxPropLabel), order};
  }
  return found;
}

ControlInfo numberControl(const host::PropertySet& props) {
  ControlInfo control;
  control.defaultValue = props.real(kOfxParamPropDefault);
  control.minimum = props.real(kOfxParamPropMin);
  control.maximum = props.real(kOfxParamPropMax);
  return control;
}

ControlInfo choiceControl(const host::PropertySet& props) {
  ControlInfo control;
  control.choice = true;
  control.options = std::get<host::Strings>(props.values(kOfxParamPropChoiceOption));
  control.defaultValue = props.integer(kOfxParamPropDefault);
  // The limits are option indices: three options give 0 to 2, the minimum keeping its default of
  // 0.
  control.maximum = static_cast<double>(control.options.size()) - 1;
  return control;
}

ControlInfo booleanControl(const host::PropertySet& props) {
  ControlInfo control;
  // Setting both flags lets the option lookup serve booleans as well. The labels must stay in this
  // order, since the index found is the value written: 0 for Off, 1 for On.
  control.choice = true;
  control.boolean = true;
  control.options = {"Off", "On"};
  control.defaultValue = props.integer(kOfxParamPropDefault);
  control.maximum = 1;
  return control;
}

ControlInfo textControl(const host::PropertySet& props) {
  ControlInfo control;
  control.text = true;
  control.defaultText = props.string(kOfxParamPropDefault);
  return control;
}

// A control of a kind the tool sets, or nothing.
std::optional<ControlInfo> controlOf(const host::Param& param) {
  const host::PropertySet& props = param.properties();
  // A secret parameter is dropped whatever its type, so it is neither listed nor found by name
  // when a user sets a control.
  if (props.integer(kOfxParamPropSecret) != 0) return std::nullopt;
  if (param.type() == kOfxParamTypeDouble) return numberControl(props);
  if (param.type() == kOfxParamTypeChoice) return choiceControl(props);
  if (param.type() == kOfxParamTypeBoolean) return booleanControl(props);
  if (param.type() == kOfxParamTypeString) return textControl(props);
  return std::nullopt;
}

}  // namespace

std::vector<ControlInfo> describedControls(const host::Effect& descriptor) {
  const auto described = groups(descriptor);
  std::vector<ControlInfo> controls;
  for (const auto& param : descriptor.params().all()) {
    const host::PropertySet& props = param->properties();
    std::optional<ControlInfo> found = controlOf(*param);
    if (!found) continue;
    ControlInfo control = std::move(*found);
    control.name = param->name();
    control.label = props.string(kOfxPropLabel);
    control.group = props.string(kOfxParamPropParent);
    const auto group = described.find(control.group);
    control.groupLabel = group != described.end() ? group->second.label : control.group;
    // A control whose parent is not a known group sorts after all the groups: with three groups,
    // numbered 0 to 2, it gets 3. Its heading falls back to the parent's name.
    control.groupOrder = group != described.end() ? group->second.order : static_cast<int>(described.size());
    controls.push_back(std::move(control));
  }
  return controls;
}

// The match is exact, case included. The pointer refers into the given vector, so it lasts only
// while that vector is alive and unchanged.
const ControlInfo* findControl(const std::vector<ControlInfo>& controls, std::string_view name) {
  for (const ControlInfo& control : controls) {
    if (control.name == name) return &control;
  }
  return nullptr;
}

}  // namespace tavrin::cli
