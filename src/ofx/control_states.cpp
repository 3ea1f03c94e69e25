/*
 * Brings the host's panel into line with the control values at one time. The values are gathered
 * once, then each governed name is looked up in the control table and its flag written. Handles
 * are taken by table index, so an instance must hold them in the order of controls().
 */
#include "ofx/control_states.h"

#include <cstddef>
#include <optional>
#include <string_view>

#include "look/acting_controls.h"
#include "look/controls.h"
#include "ofx/frame_settings.h"
#include "ofx/suites.h"

namespace tavrin::ofx {
namespace {

// Sets an integer property of a parameter unless it already holds the value.
void showFlag(OfxParamHandle param, const char* name, bool on) {
  OfxPropertySetHandle props = nullptr;
  if (param == nullptr || params().paramGetPropertySet(param, &props) != kOfxStatOK ||
      props == nullptr) {
    return;
  }
  int shown = 0;
  // A failed read falls through to the write, so the flag is still offered to the host.
  if (prop().propGetInt(props, name, 0, &shown) == kOfxStatOK && (shown != 0) == on) {
    return;
  }
  static_cast<void>(prop().propSetInt(props, name, 0, on ? 1 : 0));
}

PanelValues panelValues(const Instance& instance, OfxTime time) {
  const sky::SkyControls sky = allSkyControlsAt(instance, time);
  return {manualSettingsAt(instance, time), sky.mode != 0, sky.eclipses != 0};
}

}  // namespace

void showControlStates(const Instance& instance, OfxTime time) noexcept {
  try {
    const PanelValues values = panelValues(instance, time);
    for (const std::string_view name : governedControls()) {
      const std::optional<std::size_t> index = controlIndex(name);
      if (index) {
        showFlag(instance.controlHandles.at(*index), kOfxParamPropEnabled, acts(name, values));
      }
    }
    // The property hides the text, hence the negation.
    showFlag(instance.skySummary, kOfxParamPropSecret, !values.skyMode);
  } catch (...) {
    // A courtesy: the panel keeps what it showed.
  }
}

}  // namespace tavrin::ofx
