// The rules: the sky mode takes over the controls it computes, sizes the Moon from the camera
// and turns both animation speeds off; the sizing chooses between the diameter and the camera
// controls; the event chooses which eclipse controls act; the HDR white acts only in the one
// encoding it changes, Rec.2100 PQ. While the sky follows real eclipses the event is the
// sky's, so every eclipse look control may act.

#include "look/acting_controls.h"

#include <algorithm>
#include <optional>

#include "look/choices.h"

namespace tavrin {
namespace {

bool manualMode(const PanelValues& v) { return !v.skyMode; }
bool eclipsesAsSet(const PanelValues& v) { return !(v.skyMode && v.skyEclipses); }

// The sky mode sizes the Moon from the camera.
Sizing sizing(const PanelValues& v) {
  return v.skyMode ? Sizing::cameraFieldOfView : chosen<Sizing>(v.settings.sizing);
}
bool manualDiameter(const PanelValues& v) { return sizing(v) == Sizing::manualDiameter; }
bool cameraSized(const PanelValues& v) { return sizing(v) == Sizing::cameraFieldOfView; }

// The event the frame renders; none while the sky decides it.
std::optional<Event> event(const PanelValues& v) {
  if (!eclipsesAsSet(v)) {
    return std::nullopt;
  }
  return chosen<Event>(v.settings.event);
}
bool anyEclipse(const PanelValues& v) { return event(v) != Event::moon; }
bool lunarEclipse(const PanelValues& v) {
  return event(v).value_or(Event::lunarEclipse) == Event::lunarEclipse;
}
bool solarEclipse(const PanelValues& v) {
  return event(v).value_or(Event::solarEclipse) == Event::solarEclipse;
}

bool pqEncoding(const PanelValues& v) {
  return chosen<Encoding>(v.settings.encoding) == Encoding::rec2100Pq;
}

constexpr auto rules = [] {
  std::array<ActingRule, skyComputed.size() + skyEclipseComputed.size() + 15> table{};
  std::size_t n = 0;
  for (const std::string_view name : skyComputed) {
    table[n++] = {name, manualMode};
  }
  for (const std::string_view name : skyEclipseComputed) {
    table[n++] = {name, eclipsesAsSet};
  }
  // Both speeds it feeds are off in sky mode.
  table[n++] = {"animationStart", manualMode};
  table[n++] = {"diameter", manualDiameter};
  table[n++] = {"verticalFov", cameraSized};
  table[n++] = {"angularDiameter", cameraSized};
  table[n++] = {"eclipseProgress", anyEclipse};
  for (const std::string_view name :
       {"shadowRadius", "shadowOffset", "penumbra", "bloodBrightness", "bloodRedness"}) {
    table[n++] = {name, lunarEclipse};
  }
  for (const std::string_view name : {"sunRadius", "corona", "coronaLength", "solarOffset"}) {
    table[n++] = {name, solarEclipse};
  }
  table[n++] = {"hdrWhite", pqEncoding};
  if (n != table.size()) {
    throw "every row of the table is filled";  // fails the constant evaluation
  }
  return table;
}();

}  // namespace

std::span<const ActingRule> actingRules() { return rules; }

bool acts(std::string_view control, const PanelValues& values) {
  return std::ranges::all_of(
      rules, [&](const ActingRule& rule) { return rule.control != control || rule.acts(values); });
}

const std::vector<std::string_view>& governedControls() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> found;
    for (const ActingRule& rule : rules) {
      if (std::ranges::find(found, rule.control) == found.end()) {
        found.push_back(rule.control);
      }
    }
    return found;
  }();
  return names;
}

}  // namespace tavrin
