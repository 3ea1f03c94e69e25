/*
 * Turns the text a user typed for a control into a value for the parameter set, or into a
 * UserError that hints at what was meant. Each setting or key is looked up by control name, read
 * according to the control's kind, and then written. Choices go through an option lookup that
 * takes its wording from the caller, so other options can share it. A name or label that matches
 * nothing gets close names first, then partial matches, then a pointer to the listing option.
 */
#include "session/control_values.h"

#include <charconv>
#include <optional>
#include <span>
#include <sstream>
#include <string>

#include "closest_names.h"
#include "in_quotes.h"
#include "parse_value.h"
#include "user_error.h"

namespace tavrin::cli {
namespace {

// Lower-case ASCII, with en and em dashes as '-': how labels are compared.
std::string folded(std::string_view text) {
  static constexpr std::string_view kDashes[] = {"\u2013", "\u2014"};
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool dash = false;
    for (const std::string_view candidate : kDashes) {
      if (text.substr(i).starts_with(candidate)) {
        out += '-';
        // The loop's own ++i steps over the last byte, so a dash of three UTF-8 bytes moves i by
        // two here.
        i += candidate.size() - 1;
        dash = true;
        break;
      }
    }
    // Only A to Z change; the bytes of other multi-byte characters pass through as they are.
    if (!dash) out += static_cast<char>(text[i] >= 'A' && text[i] <= 'Z' ? text[i] - 'A' + 'a' : text[i]);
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
  // One or two bytes would be found in too many labels to make a useful hint.
  if (text.size() < kShortest) return holding;
  for (const std::string& name : names) {
    // The label is cut to the length of the text, so "blod moon" is compared with "Blood Moo" and
    // the rest of a long label does not count as a difference.
    const std::string start = name.substr(0, text.size());
    if (folded(name).find(folded(text)) != std::string::npos) {
      holding.push_back(name);
    } else if (!closestNames(text, std::span(&start, 1)).empty()) {
      starting.push_back(name);
    }
  }
  // Labels that merely start alike are offered only when no label holds the text.
  std::vector<std::string>& found = holding.empty() ? starting : holding;
  if (found.size() > kMost) found.resize(kMost);
  return found;
}

std::string suggestion(std::string_view text, std::span<const std::string> names, std::string_view listOption) {
  std::string hint = didYouMean(text, names);
  if (hint.empty()) hint = didYouMeanText(partlyMatching(text, names));
  return hint.empty() ? " (see " + std::string(listOption) + ")" : hint;
}

std::optional<int> wholeNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must use up the whole text: "3rd" gives nothing and can still be tried as a label,
  // as can a number too large for int. "-1" does parse, and is left to the caller's range check.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

const ControlInfo& namedControl(const std::vector<ControlInfo>& controls, std::string_view name,
                                std::string_view what) {
  if (const ControlInfo* control = findControl(controls, name)) return *control;
  std::vector<std::string> names;
  for (const ControlInfo& control : controls) names.push_back(control.name);
  throw UserError(std::string(what) + ": no control " + inQuotes(name) + suggestion(name, names, "--list-controls"));
}

int optionIndex(const ControlInfo& control, std::string_view text, const Wording& wording) {
  const int count = static_cast<int>(control.options.size());
  // An index is tried before the labels, so with five options "7" is reported as out of range (0
  // to 4) and is never compared with a label.
  if (const std::optional<int> index = wholeNumber(text)) {
    if (*index < 0 || *index >= count) {
      throw UserError(std::string(wording.what) + ": " + inQuotes(text) + " is out of range (0 to " +
                      std::to_string(count - 1) + ")");
    }
    return *index;
  }
  // When two labels fold to the same text, the one with the lower index wins.
  for (int i = 0; i < count; ++i) {
    if (folded(control.options[static_cast<std::size_t>(i)]) == folded(text)) return i;
  }
  throw UserError(std::string(wording.what) + ": " + inQuotes(text) + " " + std::string(wording.notOneOf) +
                  suggestion(text, control.options, wording.listOption));
}

// The type of the result follows the control's kind: a string for text, an int index for a choice
// or boolean, a double for a number. A boolean therefore accepts "on", "ON" or "1".
host::ParamValue controlValue(const ControlInfo& control, std::string_view text, std::string_view what) {
  if (control.text) return std::string(text);
  if (control.choice) return optionIndex(control, text, {what, "is not one of its options", "--list-controls"});
  const double value = parseNumber(text, what);
  if (value < control.minimum || value > control.maximum) {
    std::ostringstream range;
    range << control.minimum << " to " << control.maximum;
    throw UserError(std::string(what) + ": " + inQuotes(text) + " is out of range (" + range.str() + ")");
  }
  return value;
}

void applyControls(host::ParamSet& params, const std::vector<ControlInfo>& controls, const Options& options) {
  // Settings are written one at a time in the order given, so an error at the third leaves the
  // first two in place. Messages quote the whole argument until the control is found, then name
  // the control.
  for (const ControlSetting& setting : options.settings) {
    const std::string what = "--set " + inQuotes(setting.given);
    const ControlInfo& control = namedControl(controls, setting.name, what);
    params.at(control.name).setValue(controlValue(control, setting.value, "--set " + control.name));
  }
  for (const ControlKey& key : options.keys) {
    const std::string what = "--key " + inQuotes(key.given);
    const ControlInfo& control = namedControl(controls, key.name, what);
    params.at(control.name).setKey(key.frame, controlValue(control, key.value, "--key " + control.name));
  }
}

}  // namespace tavrin::cli
