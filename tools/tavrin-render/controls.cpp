/*
 * Connects the parameters an OFX plug-in describes with what the user types and reads on the
 * command line. describedControls turns the descriptor into ControlInfo records, on which the
 * short listings, the name lookups and the parsing of values all work, while printDescription
 * reads the descriptor's properties directly. applyControls writes the parsed values and keys into
 * a parameter set, and checkFrameValues reads such a set back frame by frame. applyLook sets the
 * look choice and then replays the edits a user would make in a host. Bad input ends in a
 * UserError, a plug-in without the expected look parameters in a PluginFailure.
 */
#include "controls.h"

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <utility>
#include <variant>

#include "look/parameter_names.h"
#include "ofx_image_effect.h"
#include "ofx_param.h"
#include "sky/instant.h"
#include "sky/sky_controls.h"
#include "wording.h"

namespace tavrin::cli {
namespace {

// --- The descriptor's parameters ---

struct Group {
  // The name is what other parameters give as their parent; the label is what the listings show.
  std::string name;
  std::string label;
};

// The group parameters, in the order they were defined.
std::vector<Group> groups(const host::Effect& descriptor) {
  std::vector<Group> found;
  for (const auto& param : descriptor.params().all()) {
    if (param->type() == kOfxParamTypeGroup)
      found.push_back({param->name(), param->properties().string(kOfxPropLabel)});
  }
  return found;
}

// The group's place among them; their count for a group that is not one of them.
std::size_t groupIndex(const std::vector<Group>& groups, std::string_view name) {
  const auto found = std::ranges::find(groups, name, &Group::name);
  // With three groups an unknown parent gives 3, one past the last index. Callers test for that
  // value, and as a sort key it puts such controls after every real group.
  return static_cast<std::size_t>(found - groups.begin());
}

// Takes the hard limits, not the display range of the slider, since controlValue refuses values by
// these.
ControlInfo numberControl(const host::PropertySet& props) {
  ControlInfo control;
  control.defaultValue = props.real(kOfxParamPropDefault);
  control.minimum = props.real(kOfxParamPropMin);
  control.maximum = props.real(kOfxParamPropMax);
  return control;
}

// The default and the maximum are option indices, not labels.
ControlInfo choiceControl(const host::PropertySet& props) {
  ControlInfo control;
  control.choice = true;
  control.options = std::get<host::Strings>(props.values(kOfxParamPropChoiceOption));
  control.defaultValue = props.integer(kOfxParamPropDefault);
  // Converted to double before the subtraction, so an empty option list gives -1 and not a wrapped
  // unsigned number. Five options give 4.
  control.maximum = static_cast<double>(control.options.size()) - 1;
  return control;
}

// A boolean is presented as a choice of two, so optionIndex parses it like any other: "on" and "1"
// both give 1. The separate flag only changes how it is listed.
ControlInfo booleanControl(const host::PropertySet& props) {
  ControlInfo control;
  control.choice = true;
  control.boolean = true;
  control.options = {"Off", "On"};
  control.defaultValue = props.integer(kOfxParamPropDefault);
  control.maximum = 1;
  return control;
}

// The numeric limits play no part here: controlValue returns text before it looks at them.
ControlInfo textControl(const host::PropertySet& props) {
  ControlInfo control;
  control.text = true;
  control.defaultText = props.string(kOfxParamPropDefault);
  return control;
}

// A control of a kind the tool sets, or nothing.
std::optional<ControlInfo> controlOf(const host::Param& param) {
  const host::PropertySet& props = param.properties();
  // Secret parameters are dropped first, whatever their type, so they are neither listed nor
  // settable by name.
  if (props.integer(kOfxParamPropSecret) != 0) return std::nullopt;
  if (param.type() == kOfxParamTypeDouble) return numberControl(props);
  if (param.type() == kOfxParamTypeChoice) return choiceControl(props);
  if (param.type() == kOfxParamTypeBoolean) return booleanControl(props);
  if (param.type() == kOfxParamTypeString) return textControl(props);
  // Groups, pages, push buttons and the remaining parameter types end here.
  return std::nullopt;
}

// --- The listings ---

std::string padded(const std::string& text, std::size_t width) {
  // Text that fills or exceeds the width still gets one space, so columns never run together. The
  // comparison also prevents the unsigned subtraction from wrapping.
  return text + std::string(width > text.size() ? width - text.size() : 1, ' ');
}

// The boolean test has to precede the choice test, because booleans carry both flags.
std::string summary(const ControlInfo& control) {
  if (control.text) return "text, default \"" + control.defaultText + "\"";
  if (control.boolean)
    return std::string("on or off, default ") + (control.defaultValue != 0 ? "on" : "off");
  if (!control.choice) {
    return "number, default " + numberText(control.defaultValue) + ", range " +
           numberText(control.minimum) + " to " + numberText(control.maximum);
  }
  const auto index = static_cast<std::size_t>(control.defaultValue);
  // A default beyond the last option is shown as its number alone.
  const std::string chosen =
      index < control.options.size() ? " (" + control.options[index] + ")" : "";
  return "choice, default " + numberText(control.defaultValue) + chosen;
}

// The number printed before each option is the index that optionIndex accepts in place of the
// label.
void printOptions(std::ostream& out, const std::vector<std::string>& options, std::size_t indent) {
  for (std::size_t i = 0; i < options.size(); ++i) {
    out << std::string(indent, ' ') << padded(std::to_string(i), 4) << options[i] << '\n';
  }
}

// --- The description ---

std::string joined(const host::Strings& words, const char* separator) {
  // The separator depends on whether any text has been collected yet, so empty words at the start
  // add none.
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : separator) + word;
  return text;
}

void printEffect(std::ostream& out, const LoadedPlugin& plugin) {
  const host::PropertySet& props = plugin.described().properties();
  host::Strings contexts =
      std::get<host::Strings>(props.values(kOfxImageEffectPropSupportedContexts));
  // Shortens the names in the local copy; the plug-in's properties keep the full ones.
  for (std::string& context : contexts) context = shortContextName(context);
  const OfxPlugin& record = plugin.record();
  out << props.string(kOfxPropLabel) << ' ' << record.pluginVersionMajor << '.'
      << record.pluginVersionMinor << " (" << record.pluginIdentifier << "), in "
      << props.string(kOfxImageEffectPluginPropGrouping) << '\n'
      << props.string(kOfxPropPluginDescription) << '\n'
      << "Contexts: " << joined(contexts, ", ") << '\n'
      << "Version: " << props.string(kOfxPropVersionLabel) << " (kOfxPropVersion";
  // Held in a local variable so that the reference std::get returns stays valid throughout the
  // loop.
  const host::Values version = props.values(kOfxPropVersion);
  for (const int part : std::get<host::Ints>(version)) out << ' ' << part;
  // The version in the plug-in's record and the version property are separate values, so both are
  // printed and can be compared.
  out << ", record " << record.pluginVersionMajor << '.' << record.pluginVersionMinor << ")\n";
}

void printClips(std::ostream& out, const LoadedPlugin& plugin) {
  out << "Clips (" << shortContextName(plugin.context()) << "):";
  for (const auto& clip : plugin.descriptor().clips()) {
    const host::PropertySet& props = clip->properties();
    out << ' ' << clip->name();
    // A mask is reported only for an optional clip; a required clip is printed by its name alone.
    if (props.integer(kOfxImageClipPropOptional) != 0) {
      out << (props.integer(kOfxImageClipPropIsMask) != 0 ? " (optional mask)" : " (optional)");
    }
  }
  out << '\n';
}

std::string numberDetails(const host::PropertySet& props) {
  const double minimum = props.real(kOfxParamPropMin);
  const double maximum = props.real(kOfxParamPropMax);
  std::string details = "default " + numberText(props.real(kOfxParamPropDefault)) + ", range " +
                        numberText(minimum) + " to " + numberText(maximum);
  const double shownMin = props.real(kOfxParamPropDisplayMin);
  const double shownMax = props.real(kOfxParamPropDisplayMax);
  // The slider range is mentioned only where it differs from the hard range: with a range of 0 to
  // 10 and a display range of 0 to 2, both are shown.
  if (shownMin != minimum || shownMax != maximum) {
    details += " (slider " + numberText(shownMin) + " to " + numberText(shownMax) + ")";
  }
  return details;
}

std::string choiceDetails(const host::PropertySet& props) {
  const host::Strings options = std::get<host::Strings>(props.values(kOfxParamPropChoiceOption));
  const int chosen = props.integer(kOfxParamPropDefault);
  // The sign is tested before the cast to an unsigned type. An index without an option is printed
  // as a number instead of being used to index the list.
  const bool named = chosen >= 0 && static_cast<std::size_t>(chosen) < options.size();
  return "default \"" +
         (named ? options[static_cast<std::size_t>(chosen)] : std::to_string(chosen)) +
         "\", options: " + joined(options, " | ");
}

// One line per parameter: label, name, kind, default and range.
void printParam(std::ostream& out, const host::Param& param) {
  const host::PropertySet& props = param.properties();
  // Starts as the raw OFX type string, which is what types without a branch below print, with no
  // details after it.
  std::string kind = param.type();
  std::string details;
  if (param.type() == kOfxParamTypeDouble) {
    kind = "number";
    details = numberDetails(props);
  } else if (param.type() == kOfxParamTypeChoice) {
    kind = "choice";
    details = choiceDetails(props);
  } else if (param.type() == kOfxParamTypePushButton) {
    kind = "button";
  }
  out << "  " << props.string(kOfxPropLabel) << " [" << param.name() << "] " << kind;
  if (!details.empty()) out << ": " << details;
  out << '\n';
}

// Shows more than the controls listing does: secret parameters and types the tool cannot set are
// included. Groups are printed flat, so one nested in another gets its own heading at the same
// level.
void printParams(std::ostream& out, const host::Effect& descriptor) {
  const std::vector<Group> described = groups(descriptor);
  // Runs parallel to `described`: entry i holds the parameters of group i in the order of their
  // definition.
  std::vector<std::vector<const host::Param*>> grouped(described.size());
  // Parameters whose parent is not a described group, collected by the parent's name. The map
  // sorts them, so those with no parent at all come first.
  std::map<std::string, std::vector<const host::Param*>> outside;
  for (const auto& param : descriptor.params().all()) {
    if (param->type() == kOfxParamTypeGroup || param->type() == kOfxParamTypePage) continue;
    const std::string parent = param->properties().string(kOfxParamPropParent);
    const std::size_t group = groupIndex(described, parent);
    (group < described.size() ? grouped[group] : outside[parent]).push_back(param.get());
  }
  const auto printGroup = [&out](const std::string& heading,
                                 const std::vector<const host::Param*>& params) {
    out << '\n' << heading << '\n';
    for (const host::Param* param : params) printParam(out, *param);
  };
  // The real groups come first, in definition order, and a group without parameters still gets its
  // heading.
  for (std::size_t i = 0; i < described.size(); ++i) printGroup(described[i].label, grouped[i]);
  for (const auto& [parent, params] : outside)
    printGroup(parent.empty() ? "(no group)" : parent, params);
}

// --- Values from the command line ---

// Lower-case ASCII, with en and em dashes as '-': how labels are compared.
std::string folded(std::string_view text) {
  // "Blood Moon — totality" becomes "blood moon - totality". Letters outside ASCII pass through
  // byte by byte, so they match only in the same case.
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (const std::size_t dash = dashLength(text.substr(i))) {
      out += '-';
      // One less than the dash's length, because the loop's own increment adds the last byte.
      i += dash - 1;
    } else {
      out += static_cast<char>(text[i] >= 'A' && text[i] <= 'Z' ? text[i] - 'A' + 'a' : text[i]);
    }
  }
  return out;
}

// Labels the text may stand for although it is far from the whole label: those that hold it,
// or else those whose start is close to it ("blod moon" for "Blood Moon — totality").
std::vector<std::string> partlyMatching(std::string_view text, std::span<const std::string> names) {
  constexpr std::size_t kShortest = 3;
  constexpr std::size_t kMost = 3;
  std::vector<std::string> holding;
  std::vector<std::string> starting;
  // One or two characters would be contained in too many labels to be a useful hint.
  if (text.size() < kShortest) return holding;
  for (const std::string& name : names) {
    // As many bytes as the user typed: "blod moon" has 9, so it is compared with "Blood Moo" and
    // the rest of the label does not count against it.
    const std::string start = name.substr(0, text.size());
    if (folded(name).find(folded(text)) != std::string::npos) {
      holding.push_back(name);
    } else if (!closestNames(text, std::span(&start, 1)).empty()) {
      starting.push_back(name);
    }
  }
  // Labels that only start alike are used when none holds the text; the two kinds are never mixed.
  // The order of `names` decides which three remain.
  std::vector<std::string>& found = holding.empty() ? starting : holding;
  if (found.size() > kMost) found.resize(kMost);
  return found;
}

// Tries the whole names first, then partial matches, and finally points to the listing option. The
// result is appended straight to the error message, so the last form brings its own leading space.
std::string suggestion(std::string_view text, std::span<const std::string> names,
                       std::string_view listOption) {
  std::string hint = didYouMean(text, names);
  if (hint.empty()) hint = didYouMeanText(partlyMatching(text, names));
  return hint.empty() ? " (see " + std::string(listOption) + ")" : hint;
}

// --- Looks ---

// One user edit of `param`, delivered as hosts do: inside begin and end of instance changes,
// which the plug-in may leave to the host, as it may a change it has no use for unless `handled`.
void userEdited(EffectInstance& instance, std::string_view param, bool handled) {
  host::Host& host = instance.plugin().host();
  const host::Plugin& plugin = instance.plugin().plugin();
  // One set of arguments serves both the begin and the end action, so it has to live until the
  // second call has returned.
  host::PropertySet reason(host, {{kOfxPropChangeReason, 1, host::Strings{kOfxChangeUserEdited}}});
  const OfxTime time = instance.params().time();
  const std::string step = "applying the look (instance changed for '" + std::string(param) + "')";
  // The plug-in sees the begin action, the change itself and the end action in this order, all
  // with the same user-edited reason.
  requireSuccess(
      plugin.action(kOfxActionBeginInstanceChanged, instance.effect().handle(), reason.handle()),
      step, true);
  // For an edit that must be handled, leaving it to the host counts as a failure, since the host
  // side here does nothing further with it.
  requireSuccess(plugin.instanceChanged(instance.effect(), kOfxChangeUserEdited, param, time), step,
                 !handled);
  requireSuccess(
      plugin.action(kOfxActionEndInstanceChanged, instance.effect().handle(), reason.handle()),
      step, true);
}

}  // namespace

// The result keeps the order of definition; printControls does its own sorting by group.
std::vector<ControlInfo> describedControls(const host::Effect& descriptor) {
  const std::vector<Group> described = groups(descriptor);
  std::vector<ControlInfo> controls;
  for (const auto& param : descriptor.params().all()) {
    const host::PropertySet& props = param->properties();
    std::optional<ControlInfo> found = controlOf(*param);
    if (!found) continue;
    ControlInfo control = std::move(*found);
    control.name = param->name();
    control.label = props.string(kOfxPropLabel);
    control.group = props.string(kOfxParamPropParent);
    const std::size_t group = groupIndex(described, control.group);
    // A parent that is not among the described groups has no label, so its name, possibly empty,
    // stands in.
    control.groupLabel = group < described.size() ? described[group].label : control.group;
    // For such a parent this is the number of groups, which sorts the control last.
    control.groupOrder = static_cast<int>(group);
    controls.push_back(std::move(control));
  }
  return controls;
}

// The match is exact, including case. The pointer refers into `controls` and is valid only as long
// as that vector lives unchanged; null means no such name.
const ControlInfo* findControl(const std::vector<ControlInfo>& controls, std::string_view name) {
  for (const ControlInfo& control : controls) {
    if (control.name == name) return &control;
  }
  return nullptr;
}

void printControls(std::ostream& out, const std::vector<ControlInfo>& controls) {
  std::size_t nameWidth = 0;
  std::size_t labelWidth = 0;
  for (const ControlInfo& control : controls) {
    // The widest entry plus two, so at least two spaces separate the columns.
    nameWidth = std::max(nameWidth, control.name.size() + 2);
    labelWidth = std::max(labelWidth, control.label.size() + 2);
  }
  // Pointers are sorted instead of the controls, which leaves the caller's vector in its order.
  std::vector<const ControlInfo*> byGroup;
  for (const ControlInfo& control : controls) byGroup.push_back(&control);
  // Has to be stable: controls of one group compare equal and must stay in the order the plug-in
  // defined them.
  std::ranges::stable_sort(byGroup, {}, &ControlInfo::groupOrder);
  const std::string* group = nullptr;
  for (const ControlInfo* control : byGroup) {
    // Compares names, not groupOrder, because all controls with an unknown parent share one order
    // value. The null pointer marks the first heading, which gets no blank line before it.
    if (group == nullptr || *group != control->group) {
      out << (group == nullptr ? "" : "\n") << control->groupLabel << " (" << control->group
          << ")\n";
      group = &control->group;
    }
    out << "  " << padded(control->name, nameWidth) << padded(control->label, labelWidth)
        << summary(*control) << '\n';
    // Two columns deeper than the label, which starts at 2 + nameWidth. Booleans are left out
    // because their summary already says "on or off".
    if (!control->boolean) printOptions(out, control->options, 4 + nameWidth);
  }
}

void printLooks(std::ostream& out, const std::vector<ControlInfo>& controls) {
  printOptions(out, lookControl(controls).options, 0);
}

void printDescription(std::ostream& out, const LoadedPlugin& plugin) {
  printEffect(out, plugin);
  printClips(out, plugin);
  printParams(out, plugin.descriptor());
}

const ControlInfo& lookControl(const std::vector<ControlInfo>& controls) {
  const ControlInfo* looks = findControl(controls, names::lookControl);
  // The type is checked as well as the name, since callers go on to use the options. This is
  // reported as the plug-in's failure because no user input can cause it.
  if (looks == nullptr || !looks->choice) {
    throw PluginFailure("the plug-in describes no look choice '" + std::string(names::lookControl) +
                        "'");
  }
  return *looks;
}

// `what` opens the error message and names the command-line argument at fault. The reference
// returned points into `controls`.
const ControlInfo& namedControl(const std::vector<ControlInfo>& controls, std::string_view name,
                                std::string_view what) {
  if (const ControlInfo* control = findControl(controls, name)) return *control;
  std::vector<std::string> names;
  for (const ControlInfo& control : controls) names.push_back(control.name);
  throw UserError(std::string(what) + ": no control " + inQuotes(name) +
                  suggestion(name, names, "--list-controls"));
}

int optionIndex(const ControlInfo& control, std::string_view text, const Wording& wording) {
  const int count = static_cast<int>(control.options.size());
  // Numbers are tried before labels, so an option labelled with a whole number can be reached only
  // by its index.
  if (const std::optional<int> index = wholeNumber(text)) {
    // A number out of range is refused at once and not looked up as a label. With 5 options, 0 to
    // 4 are accepted.
    if (*index < 0 || *index >= count) {
      throw UserError(std::string(wording.what) + ": " + inQuotes(text) +
                      " is out of range (0 to " + std::to_string(count - 1) + ")");
    }
    return *index;
  }
  for (int i = 0; i < count; ++i) {
    // Both sides are folded, so case and the kind of dash do not matter. If two labels fold to the
    // same text, the first wins.
    if (folded(control.options[static_cast<std::size_t>(i)]) == folded(text)) return i;
  }
  throw UserError(std::string(wording.what) + ": " + inQuotes(text) + " " +
                  std::string(wording.notOneOf) +
                  suggestion(text, control.options, wording.listOption));
}

// The alternative held by the result follows the control's kind: a string for text, an int for
// choices and booleans, a double for numbers.
host::ParamValue controlValue(const ControlInfo& control, std::string_view text,
                              std::string_view what) {
  if (control.text) return std::string(text);
  if (control.choice)
    return optionIndex(control, text, {what, "is not one of its options", "--list-controls"});
  const double value = parseNumber(text, what);
  // Both limits are themselves allowed values.
  if (value < control.minimum || value > control.maximum) {
    throw UserError(std::string(what) + ": " + inQuotes(text) + " is out of range (" +
                    numberText(control.minimum) + " to " + numberText(control.maximum) + ")");
  }
  return value;
}

// All settings are applied before the first key, whatever their order on the command line. Within
// each list the given order holds, so the same control set twice is written twice, the later value
// last.
void applyControls(host::ParamSet& params, const std::vector<ControlInfo>& controls,
                   const Options& options) {
  for (const ControlSetting& setting : options.settings) {
    // Until the name is resolved, errors quote the argument as the user typed it; afterwards they
    // use the control's own name.
    const std::string what = "--set " + inQuotes(setting.given);
    const ControlInfo& control = namedControl(controls, setting.name, what);
    params.at(control.name).setValue(controlValue(control, setting.value, "--set " + control.name));
  }
  for (const ControlKey& key : options.keys) {
    const std::string what = "--key " + inQuotes(key.given);
    const ControlInfo& control = namedControl(controls, key.name, what);
    params.at(control.name)
        .setKey(key.frame, controlValue(control, key.value, "--key " + control.name));
  }
}

namespace {

constexpr std::string_view kSkyMode = "skyMode";
constexpr std::string_view kSkyTime = "skyTime";
constexpr std::string_view kSkyTimeScale = "skyTimeScale";

[[noreturn]] void refuseFrame(int frame, const std::string& problem) {
  throw UserError("frame " + std::to_string(frame) + ": " + problem);
}

}  // namespace

// Refuses sky times that cannot be read or computed, naming the first such frame in `frames`. It
// reads the values from the parameter set, so settings and keys must have been applied to it
// before.
void checkFrameValues(const host::ParamSet& params, const Options& options,
                      std::span<const int> frames) {
  const host::Param* mode = params.find(kSkyMode);
  const host::Param* time = params.find(kSkyTime);
  const host::Param* scale = params.find(kSkyTimeScale);
  // A plug-in that lacks any of the three parameters has nothing to check here.
  if (mode == nullptr || time == nullptr || scale == nullptr) return;
  // skyTime steps from key to key: its text is read again only where it changes.
  std::optional<std::string> text;
  std::optional<double> start;
  for (const int frame : frames) {
    // Frames with mode 0 are skipped, unless a sky report is asked for, which needs the time in
    // every mode.
    if (!options.skyReport && std::get<int>(mode->valueAt(frame)) == 0) continue;
    std::string atFrame = std::get<std::string>(time->valueAt(frame));
    // An empty optional equals no string, so the first frame checked is always parsed, even if its
    // text is empty.
    if (atFrame != text) {
      // Parsing has to come before the next line, which moves the string away. That is also why
      // the messages below quote `text` and not `atFrame`.
      start = sky::parseUtc(atFrame);
      text = std::move(atFrame);
    }
    if (!start) {
      refuseFrame(frame, std::string(kSkyTime) + " " + inQuotes(*text) +
                             " cannot be read: expected " + std::string(sky::utcForms));
    }
    // Read for every frame, not only when the time text changes, because the scale may have keys
    // of its own.
    const double timeScale = std::get<double>(scale->valueAt(frame));
    // The frame number divided by the rate is the time elapsed since frame 0: frame 48 at 24
    // frames per second gives 2.
    if (!sky::instantAfter(*start, frame / options.fps, timeScale)) {
      refuseFrame(frame, std::string(kSkyTime) + " " + inQuotes(*text) + " with " +
                             std::string(kSkyTimeScale) + " " + numberText(timeScale) +
                             " puts the frame outside the years " + std::to_string(sky::firstYear) +
                             " to " + std::to_string(sky::lastYear) +
                             " that the sky is computed for");
    }
  }
}

void applyLook(EffectInstance& instance, int index) {
  // Checked before anything is set, so a plug-in without the button fails with its look choice
  // unchanged.
  if (instance.params().find(names::applyLookButton) == nullptr) {
    throw PluginFailure("the plug-in has no '" + std::string(names::applyLookButton) +
                        "' button to apply a look");
  }
  // The value is stored first and announced afterwards, so the plug-in finds the new index when it
  // handles the change.
  instance.params().at(names::lookControl).setValue(index);
  userEdited(instance, names::lookControl, false);
  // Choosing a look may go unhandled, but the button press must be handled: it is the step that
  // applies the look. It comes second so that the press acts on the new choice.
  userEdited(instance, names::applyLookButton, true);
}

void applyLook(EffectInstance& instance, const std::vector<ControlInfo>& controls,
               std::string_view look) {
  const ControlInfo& looks = lookControl(controls);
  // The text is resolved, by index or label, before the instance is touched, so an unknown look
  // changes nothing.
  applyLook(instance, optionIndex(looks, look, {"--look", "is not a look", "--list-looks"}));
}

}  // namespace tavrin::cli
