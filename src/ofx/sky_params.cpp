#include "ofx/sky_params.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "look/controls.h"
#include "look/groups.h"
#include "look/parameter_names.h"
#include "ofx/enabled_controls.h"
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
using sky::SkyParam;

const char* const skyGroup = groupRow(Group::skyPlace).name;

const char* typeOf(Kind kind) {
  switch (kind) {
    case Kind::choice: return kOfxParamTypeChoice;
    case Kind::string: return kOfxParamTypeString;
    case Kind::boolean: return kOfxParamTypeBoolean;
    case Kind::real: return kOfxParamTypeDouble;
  }
  return kOfxParamTypeDouble;
}

void defineControl(OfxParamSetHandle paramSet, const sky::SkyControl& control) {
  OfxPropertySetHandle props = defineParam(paramSet, typeOf(control.kind), control.name);
  str(props, kOfxPropLabel, control.label);
  str(props, kOfxParamPropParent, skyGroup);
  str(props, kOfxParamPropHint, control.hint);
  num(props, kOfxParamPropAnimates, control.kind == Kind::real ? 1 : 0);
  switch (control.kind) {
    case Kind::choice:
      num(props, kOfxParamPropDefault, static_cast<int>(control.fallback));
      defineOptions(props, control.options);
      break;
    case Kind::string: str(props, kOfxParamPropDefault, control.text); break;
    case Kind::boolean: num(props, kOfxParamPropDefault, static_cast<int>(control.fallback)); break;
    case Kind::real:
      real(props, kOfxParamPropDefault, control.fallback);
      real(props, kOfxParamPropMin, control.min);
      real(props, kOfxParamPropMax, control.max);
      real(props, kOfxParamPropDisplayMin, std::max(control.min, -1000.0));
      real(props, kOfxParamPropDisplayMax, std::min(control.max, 1000.0));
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
  num(text, kOfxParamPropPersistant, 0);
  num(text, kOfxParamPropEvaluateOnChange, 0);
  str(text, kOfxParamPropDefault, "");
}

bool named(std::string_view name, std::string_view candidate) { return name == candidate; }

const char* skyName(SkyParam param) {
  return sky::skyControls().at(static_cast<std::size_t>(param)).name;
}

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
  defineReport(paramSet);
}

void addSkyHandles(Instance& instance) {
  for (const sky::SkyControl& control : sky::skyControls()) {
    instance.skyHandles.push_back(paramHandle(instance.paramSet, control.name));
  }
  instance.skyReportButton = paramHandle(instance.paramSet, names::skyReportButton);
  instance.skyReportText = paramHandle(instance.paramSet, names::skyReportText);
}

void showSkyOverrides(const Instance& instance) noexcept {
  try {
    int mode = 0;
    int eclipses = 0;
    if (params().paramGetValue(skyHandle(instance, SkyParam::mode), &mode) != kOfxStatOK ||
        params().paramGetValue(skyHandle(instance, SkyParam::eclipses), &eclipses) !=
            kOfxStatOK) {
      return;
    }
    for (const std::string_view name : sky::skyComputed) {
      showEnabled(instance, name, mode == 0);
    }
    for (const std::string_view name : sky::skyEclipseComputed) {
      showEnabled(instance, name, mode == 0 || eclipses == 0);
    }
  } catch (...) {
    // Showing controls disabled is a courtesy; the render uses the sky's values regardless.
  }
}

void skyChanged(const Instance& instance, OfxPropertySetHandle inArgs) {
  const std::string_view name = stringOr(inArgs, kOfxPropName, "");
  if (named(name, skyName(SkyParam::mode)) || named(name, skyName(SkyParam::eclipses))) {
    showSkyOverrides(instance);
  } else if (named(name, names::skyReportButton)) {
    writeReport(instance, realOr(inArgs, kOfxPropTime, 0));
  }
}

}  // namespace tavrin::ofx
