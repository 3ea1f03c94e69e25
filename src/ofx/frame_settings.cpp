#include "ofx/frame_settings.h"

#include <cmath>

#include "look/controls.h"
#include "look/validated.h"
#include "ofx/errors.h"
#include "ofx/properties.h"
#include "ofx/property_reads.h"
#include "ofx/suites.h"

namespace tavrin::ofx {
namespace {

constexpr double defaultFrameRate = 24;

double valueAt(OfxParamHandle handle, OfxTime time, bool choice) {
  if (choice) {
    int option = 0;
    check(params().paramGetValueAtTime(handle, time, &option));
    return option;
  }
  double value = 0;
  check(params().paramGetValueAtTime(handle, time, &value));
  return value;
}

double skyValue(const Instance& instance, const char* name, OfxTime time) {
  const sky::SkyControl* control = nullptr;
  for (const sky::SkyControl& candidate : sky::skyControls()) {
    if (std::string_view(candidate.name) == name) {
      control = &candidate;
    }
  }
  return valueAt(instance.paramHandles.at(name), time,
                 control != nullptr && control->kind != sky::SkyControl::Kind::real);
}

std::string skyText(const Instance& instance, const char* name, OfxTime time) {
  const char* text = nullptr;
  check(params().paramGetValueAtTime(instance.paramHandles.at(name), time, &text));
  return text != nullptr ? text : "";
}

}  // namespace

Settings manualSettingsAt(const Instance& instance, OfxTime time) {
  Settings settings;
  for (const Control& control : controls()) {
    const OfxParamHandle handle = instance.paramHandles.at(control.name);
    settings.*control.member = valueAt(handle, time, control.isChoice());
  }
  return validated(settings);
}

sky::SkyControls skyControlsAt(const Instance& instance, OfxTime time) {
  sky::SkyControls manual;
  manual.mode = skyValue(instance, "skyMode", time);
  return manual.mode == 0 ? manual : allSkyControlsAt(instance, time);
}

sky::SkyControls allSkyControlsAt(const Instance& instance, OfxTime time) {
  sky::SkyControls c;
  c.mode = skyValue(instance, "skyMode", time);
  c.time = skyText(instance, "skyTime", time);
  c.timeScale = skyValue(instance, "skyTimeScale", time);
  c.site = {skyValue(instance, "siteLatitude", time), skyValue(instance, "siteLongitude", time),
            skyValue(instance, "siteElevation", time)};
  c.cameraRoll = skyValue(instance, "cameraRoll", time);
  c.eclipses = skyValue(instance, "skyEclipses", time);
  return c;
}

double secondsAt(const Instance& instance, OfxTime time) {
  const double rate =
      realOr(properties(instance.effect), kOfxImageEffectPropFrameRate, defaultFrameRate);
  return time / (std::isfinite(rate) && rate > 0 ? rate : defaultFrameRate);
}

Settings settingsAt(const Instance& instance, OfxTime time) {
  return sky::frameSettings(manualSettingsAt(instance, time), skyControlsAt(instance, time),
                            secondsAt(instance, time));
}

}  // namespace tavrin::ofx
