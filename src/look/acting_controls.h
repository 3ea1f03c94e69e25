#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "look/settings.h"

// Which controls act, given the panel's values: the rules a host's panel shows as controls
// enabled or disabled. Pure; the plug-in layer applies them to the host's parameters.
namespace tavrin {

// The Moon controls the sky mode computes; the eclipse ones only while real eclipses are
// followed.
inline constexpr std::array<std::string_view, 12> skyComputed{
    "phase",  "phaseOrientation", "rotation", "longitude", "latitude",      "surfaceRoll",
    "sizing", "angularDiameter",  "altitude", "timeOfDay", "rotationSpeed", "phaseSpeed"};
inline constexpr std::array<std::string_view, 6> skyEclipseComputed{
    "event", "eclipseProgress", "shadowRadius", "shadowOffset", "solarOffset", "sunRadius"};

// The values the rules read: the Moon's controls as set, and the sky mode's two switches.
struct PanelValues {
  Settings settings;
  bool skyMode = false;     // "From date, time and place"
  bool skyEclipses = true;  // real eclipses become the eclipse event
};

// One rule: `control` acts only while `acts` holds. A control several rules name acts while
// all of them hold; a control no rule names always acts.
struct ActingRule {
  std::string_view control;
  bool (*acts)(const PanelValues&);
};

// Every rule, the sky's first.
std::span<const ActingRule> actingRules();

// Whether `control` acts with these values.
bool acts(std::string_view control, const PanelValues& values);

// The controls some rule names, each once, in the order the rules first name them.
const std::vector<std::string_view>& governedControls();

}  // namespace tavrin
