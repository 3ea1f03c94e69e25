#include "ofx/sky_params.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "ofx/errors.h"
#include "ofx/frame_settings.h"
#include "ofx/properties.h"
#include "ofx/property_reads.h"
#include "ofx/suites.h"
#include "sky/sky_controls.h"
#include "sky/sky_report.h"

namespace tavrin::ofx {
namespace {

using Kind = sky::SkyControl::Kind;

OfxPropertySetHandle defineParam(OfxParamSetHandle paramSet, const char* type, const char* name) {
  OfxPropertySetHandle props = nullptr;
  check(params().paramDefine(paramSet, type, name, &props));
  return props;
}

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
  str(props, kOfxParamPropParent, sky::skyGroup);
  str(props, kOfxParamPropHint, control.hint);
  num(props, kOfxParamPropAnimates, control.kind == Kind::real ? 1 : 0);
  switch (control.kind) {
    case Kind::choice:
      num(props, kOfxParamPropDefault, static_cast<int>(control.fallback));
      for (std::size_t i = 0; i < control.options.size(); ++i) {
        str(props, kOfxParamPropChoiceOption, control.options[i].c_str(), static_cast<int>(i));
      }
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
  OfxPropertySetHandle button = defineParam(paramSet, kOfxParamTypePushButton, skyReportButton);
  str(button, kOfxPropLabel, "Sky report");
  str(button, kOfxParamPropParent, sky::skyGroup);
  num(button, kOfxParamPropSecret, 1);
  OfxPropertySetHandle text = defineParam(paramSet, kOfxParamTypeString, skyReportText);
  str(text, kOfxPropLabel, "Sky report text");
  str(text, kOfxParamPropParent, sky::skyGroup);
  num(text, kOfxParamPropSecret, 1);
  num(text, kOfxParamPropAnimates, 0);
  num(text, kOfxParamPropPersistant, 0);
  num(text, kOfxParamPropEvaluateOnChange, 0);
  str(text, kOfxParamPropDefault, "");
}

bool named(std::string_view name, std::string_view candidate) { return name == candidate; }

// Enables or disables one parameter; hosts that keep this to themselves are left alone.
void showEnabled(const Instance& instance, std::string_view name, bool enabled) {
  const auto found = instance.paramHandles.find(std::string(name));
  OfxPropertySetHandle props = nullptr;
  if (found == instance.paramHandles.end() ||
      params().paramGetPropertySet(found->second, &props) != kOfxStatOK || props == nullptr) {
    return;
  }
  static_cast<void>(prop().propSetInt(props, kOfxParamPropEnabled, 0, enabled ? 1 : 0));
}

void writeReport(const Instance& instance, OfxTime time) {
  const sky::SkyControls c = allSkyControlsAt(instance, time);
  const Settings manual = manualSettingsAt(instance, time);
  const sky::SkyView view =
      sky::skyView(sky::frameInstant(c, secondsAt(instance, time)), sky::checkedSite(c));
  // In manual mode the report says what the sky is; the frame keeps the manual values.
  const Settings derived = c.mode != 0 ? sky::skySettings(manual, view, c) : manual;
  const std::string report = sky::skyReport(view, derived);
  check(params().paramSetValue(instance.paramHandles.at(skyReportText), report.c_str()));
}

}  // namespace

void defineSkyParams(OfxParamSetHandle paramSet) {
  for (const sky::SkyControl& control : sky::skyControls()) {
    defineControl(paramSet, control);
  }
  defineReport(paramSet);
}

void addSkyHandles(Instance& instance) {
  const auto add = [&instance](const char* name) {
    OfxParamHandle handle = nullptr;
    check(params().paramGetHandle(instance.paramSet, name, &handle, nullptr));
    instance.paramHandles.emplace(name, handle);
  };
  for (const sky::SkyControl& control : sky::skyControls()) {
    add(control.name);
  }
  add(skyReportButton);
  add(skyReportText);
}

void showSkyOverrides(const Instance& instance) noexcept {
  try {
    int mode = 0;
    int eclipses = 0;
    if (params().paramGetValue(instance.paramHandles.at("skyMode"), &mode) != kOfxStatOK ||
        params().paramGetValue(instance.paramHandles.at("skyEclipses"), &eclipses) != kOfxStatOK) {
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
  if (named(name, "skyMode") || named(name, "skyEclipses")) {
    showSkyOverrides(instance);
  } else if (named(name, skyReportButton)) {
    writeReport(instance, realOr(inArgs, kOfxPropTime, 0));
  }
}

}  // namespace tavrin::ofx
