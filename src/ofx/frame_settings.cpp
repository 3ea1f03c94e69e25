/*
 * Reads the effect's parameters from the host at a given time and builds the settings a frame
 * renders with. settingsAt joins the validated look controls, the sky controls and the frame's
 * time in seconds, and frameSettings merges them. Nothing is kept between calls, so each one asks
 * the host again.
 */
#include "ofx/frame_settings.h"

#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "look/controls.h"
#include "look/validated.h"
#include "ofx/errors.h"
#include "ofx/properties.h"
#include "ofx/property_reads.h"
#include "ofx/sky_params.h"
#include "ofx/suites.h"

namespace tavrin::ofx {
namespace {

constexpr double defaultFrameRate = 24;

// paramGetValueAtTime is variadic, so the compiler cannot check the pointer: `choice` must match
// the parameter's type, int when true and double when false.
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

using sky::SkyParam;

double skyValue(const Instance& instance, SkyParam param, OfxTime time) {
  // The enumerator's value is the position in skyControls(), so the two must keep the same order.
  const sky::SkyControl& control = sky::skyControls().at(static_cast<std::size_t>(param));
  return valueAt(skyHandle(instance, param), time, control.kind != sky::SkyControl::Kind::real);
}

std::string skyText(const Instance& instance, SkyParam param, OfxTime time) {
  const char* text = nullptr;
  check(params().paramGetValueAtTime(skyHandle(instance, param), time, &text));
  // The return value copies the text, so no caller holds the host's pointer.
  return text != nullptr ? text : "";
}

}  // namespace

Settings manualSettingsAt(const Instance& instance, OfxTime time) {
  Settings settings;
  const std::vector<Control>& table = controls();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const Control& control = table[i];
    // controlHandles runs parallel to controls(); at() throws if it is shorter. A choice's index
    // is stored as a double.
    settings.*control.member = valueAt(instance.controlHandles.at(i), time, control.isChoice());
  }
  return validated(settings);
}

sky::SkyControls skyControlsAt(const Instance& instance, OfxTime time) {
  sky::SkyControls manual;
  manual.mode = skyValue(instance, SkyParam::mode, time);
  // Mode 0 is manual. The other fields then keep their defaults, and a host failure on them cannot
  // fail the frame.
  return manual.mode == 0 ? manual : allSkyControlsAt(instance, time);
}

sky::SkyControls allSkyControlsAt(const Instance& instance, OfxTime time) {
  sky::SkyControls c;
  c.mode = skyValue(instance, SkyParam::mode, time);
  c.time = skyText(instance, SkyParam::time, time);
  c.timeScale = skyValue(instance, SkyParam::timeScale, time);
  c.site = {skyValue(instance, SkyParam::siteLatitude, time),
            skyValue(instance, SkyParam::siteLongitude, time),
            skyValue(instance, SkyParam::siteElevation, time)};
  c.cameraRoll = skyValue(instance, SkyParam::cameraRoll, time);
  c.eclipses = skyValue(instance, SkyParam::eclipses, time);
  return c;
}

double secondsAt(const Instance& instance, OfxTime time) {
  const double rate =
      realOr(properties(instance.effect), kOfxImageEffectPropFrameRate, defaultFrameRate);
  // Time 48 at 24 frames per second is 2 seconds. A zero, negative or non-finite rate falls back
  // to the default, which keeps the division defined.
  return time / (std::isfinite(rate) && rate > 0 ? rate : defaultFrameRate);
}

Settings settingsAt(const Instance& instance, OfxTime time) {
  // Both reads stay outside the try, so whatever they throw keeps its type and only a refusal
  // raised inside it is converted.
  const Settings manual = manualSettingsAt(instance, time);
  const sky::SkyControls sky = skyControlsAt(instance, time);
  try {
    return sky::frameSettings(manual, sky, secondsAt(instance, time));
  } catch (const std::invalid_argument& refused) {
    // A sky that cannot be had fails the frame rather than the request (kOfxStatFailed, one of
    // the render action's own statuses); the user is told the sky's reason.
    throw std::runtime_error(refused.what());
  }
}

}  // namespace tavrin::ofx
