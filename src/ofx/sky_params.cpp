/*
 * Publishes the table from sky::skyControls() as host parameters and writes two texts derived from
 * their values. While describing, defineSkyParams walks the table, then adds the summary and the
 * report pair; for an instance, addSkyHandles walks the same table in the same order and stores
 * the handles that later reads and writes use. After that skyChanged picks the report or the
 * summary from the changed parameter's name and the reason. Both texts are built from
 * allSkyControlsAt and sky::frameView at the change's time.
 */
#include "ofx/sky_params.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "look/controls.h"
#include "look/groups.h"
#include "look/parameter_names.h"
#include "ofx/errors.h"
#include "ofx/frame_settings.h"
#include "ofx/param_definition.h"
#include "ofx/properties.h"
#include "ofx/property_reads.h"
#include "ofx/suites.h"
#include "sky/sky_controls.h"
#include "sky/sky_report.h"

namespace tavrin::ofx {
namespace {

using Kind = sky::SkyControl::Kind;

const char* const skyGroup = groupRow(Group::skyPlace).name;

const char* typeOf(Kind kind) {
  switch (kind) {
    case Kind::choice: return kOfxParamTypeChoice;
    case Kind::string: return kOfxParamTypeString;
    case Kind::boolean: return kOfxParamTypeBoolean;
    case Kind::real: return kOfxParamTypeDouble;
  }
  // Reached only for a value the switch does not list, which is then treated as a real number.
  return kOfxParamTypeDouble;
}

void defineControl(OfxParamSetHandle paramSet, const sky::SkyControl& control) {
  OfxPropertySetHandle props = defineParam(paramSet, typeOf(control.kind), control.name);
  str(props, kOfxPropLabel, control.label);
  str(props, kOfxParamPropParent, skyGroup);
  str(props, kOfxParamPropHint, control.hint);
  // Only real controls can be keyframed; choices, strings and booleans hold one value over time.
  num(props, kOfxParamPropAnimates, control.kind == Kind::real ? 1 : 0);
  switch (control.kind) {
    case Kind::choice:
      // Choices, booleans and reals share the numeric fallback, cast here to an option index: 2.0
      // selects index 2. Strings take their default from text instead.
      num(props, kOfxParamPropDefault, static_cast<int>(control.fallback));
      defineOptions(props, control.options);
      break;
    case Kind::string: str(props, kOfxParamPropDefault, control.text); break;
    case Kind::boolean: num(props, kOfxParamPropDefault, static_cast<int>(control.fallback)); break;
    case Kind::real:
      real(props, kOfxParamPropDefault, control.fallback);
      real(props, kOfxParamPropMin, control.min);
      real(props, kOfxParamPropMax, control.max);
      // The slider's range is clipped to the permitted one: with min 0 and displayMin -5 it starts
      // at 0.
      real(props, kOfxParamPropDisplayMin, std::max(control.min, control.displayMin));
      real(props, kOfxParamPropDisplayMax, std::min(control.max, control.displayMax));
      num(props, kOfxParamPropDigits, 4);
      real(props, kOfxParamPropIncrement, 0.01);
      break;
  }
}

void defineReport(OfxParamSetHandle paramSet) {
  OfxPropertySetHandle button =
      defineParam(paramSet, kOfxParamTypePushButton, names::skyReportButton);
  str(button, kOfxPropLabel, "Sky report");
  str(button, kOfxParamPropParent, skyGroup);
  num(button, kOfxParamPropSecret, 1);
  OfxPropertySetHandle text = defineParam(paramSet, kOfxParamTypeString, names::skyReportText);
  str(text, kOfxPropLabel, "Sky report text");
  str(text, kOfxParamPropParent, skyGroup);
  num(text, kOfxParamPropSecret, 1);
  num(text, kOfxParamPropAnimates, 0);
  // The text is output, not input: it is not stored with the project, and writing it asks for no
  // new render.
  num(text, kOfxParamPropPersistant, 0);
  num(text, kOfxParamPropEvaluateOnChange, 0);
  str(text, kOfxParamPropDefault, "");
}

// A text the host shows and the user cannot edit; the plug-in keeps it current, so it is not
// saved, not undone and never renders anything.
void defineSummary(OfxParamSetHandle paramSet) {
  OfxPropertySetHandle text = defineParam(paramSet, kOfxParamTypeString, names::skySummary);
  str(text, kOfxPropLabel, "This frame's sky");
  str(text, kOfxParamPropParent, skyGroup);
  str(text, kOfxParamPropHint,
      "What the current frame uses in sky mode: the instant, the Moon's place, phase and size, "
      "the Sun's altitude and any eclipse. Read only; follows the sky controls and the time.");
  str(text, kOfxParamPropStringMode, kOfxParamStringIsLabel);
  num(text, kOfxParamPropSecret, 1);
  num(text, kOfxParamPropAnimates, 0);
  num(text, kOfxParamPropPersistant, 0);
  num(text, kOfxParamPropEvaluateOnChange, 0);
  num(text, kOfxParamPropCanUndo, 0);
  str(text, kOfxParamPropDefault, "");
}

// Views compare characters; two plain char pointers would compare addresses.
bool named(std::string_view name, std::string_view candidate) { return name == candidate; }

bool isSkyControl(std::string_view name) {
  return std::ranges::any_of(sky::skyControls(),
                             [&](const sky::SkyControl& control) { return name == control.name; });
}

// The text is set once, after everything is computed, so an exception on the way leaves the
// previous report in place.
void writeReport(const Instance& instance, OfxTime time) {
  const sky::SkyControls c = allSkyControlsAt(instance, time);
  const Settings manual = manualSettingsAt(instance, time);
  const sky::SkyView view = sky::frameView(c, secondsAt(instance, time));
  // In manual mode the report says what the sky is; the frame keeps the manual values.
  const Settings derived = c.mode != 0 ? sky::skySettings(manual, view, c) : manual;
  const std::string report = sky::skyReport(view, derived);
  check(params().paramSetValue(instance.skyReportText, report.c_str()));
}

}  // namespace

void defineSkyParams(OfxParamSetHandle paramSet) {
  for (const sky::SkyControl& control : sky::skyControls()) {
    defineControl(paramSet, control);
  }
  defineSummary(paramSet);
  defineReport(paramSet);
}

// skyHandle indexes skyHandles by SkyParam, so the table must keep the enumerators' order. Handles
// are appended, so a second call on one instance would add duplicates.
void addSkyHandles(Instance& instance) {
  for (const sky::SkyControl& control : sky::skyControls()) {
    instance.skyHandles.push_back(paramHandle(instance.paramSet, control.name));
  }
  instance.skyReportButton = paramHandle(instance.paramSet, names::skyReportButton);
  instance.skyReportText = paramHandle(instance.paramSet, names::skyReportText);
  instance.skySummary = paramHandle(instance.paramSet, names::skySummary);
}

void showSkySummary(const Instance& instance, OfxTime time) {
  const sky::SkyControls c = allSkyControlsAt(instance, time);
  if (c.mode == 0) {
    return;
  }
  std::string summary;
  try {
    summary = sky::skySummary(sky::frameView(c, secondsAt(instance, time)), c.eclipses != 0);
  } catch (const std::invalid_argument& error) {
    // The reason becomes the summary itself, so the user reads it in place; other exception types
    // still leave the function.
    summary = error.what();
  }
  // Skips the write when the host already shows this text. A failed read or a null string counts
  // as different, so the write goes ahead.
  const char* shown = nullptr;
  if (params().paramGetValue(instance.skySummary, &shown) == kOfxStatOK && shown != nullptr &&
      summary == shown) {
    return;
  }
  check(params().paramSetValue(instance.skySummary, summary.c_str()));
}

void skyChanged(const Instance& instance, OfxPropertySetHandle inArgs) {
  const std::string_view name = stringOr(inArgs, kOfxPropName, "");
  const OfxTime time = realOr(inArgs, kOfxPropTime, 0);
  // Tested before the reason, so a press writes the report and leaves the summary alone.
  if (named(name, names::skyReportButton)) {
    writeReport(instance, time);
  } else if (stringOr(inArgs, kOfxPropChangeReason, "") == kOfxChangeTime || isSkyControl(name)) {
    // A time change refreshes the summary whatever the name, since the sky depends on the instant.
    showSkySummary(instance, time);
  }
}

}  // namespace tavrin::ofx
