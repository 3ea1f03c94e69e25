#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "look/acting_controls.h"
#include "look/choices.h"
#include "look/settings.h"
#include "sky/sky_view.h"

// The sky mode: shot controls that say when and where the shot was filmed, and the one place
// that turns what the sky looked like there into the Moon's control values.
namespace tavrin::sky {

// The shot's sky controls as read at a render time.
struct SkyControls {
  double mode = 0;         // 0 manual, 1 from date, time and place
  std::string time;        // UTC date and time of frame 0 (ISO 8601)
  double timeScale = 1;    // sky seconds per shot second
  Site site;
  double cameraRoll = 0;   // degrees counter-clockwise: the plate's horizon tilt
  double eclipses = 1;     // 1: real eclipses become the eclipse event
};

// One sky control as the host shows it. Kinds: choice, string, boolean, double.
struct SkyControl {
  enum class Kind { choice, string, boolean, real };
  const char* name;
  const char* label;
  const char* hint;
  Kind kind;
  double min, max, fallback;               // for doubles, choices and booleans
  std::vector<std::string> options;        // for choices
  const char* text;                        // default of the string
  double displayMin = -1000;               // for doubles: the slider, within min … max
  double displayMax = 1000;
};

// The sky controls in the order they are declared, all in the group Group::skyPlace.
const std::vector<SkyControl>& skyControls();

// The position of each sky control in skyControls().
enum class SkyParam { mode, time, timeScale, siteLatitude, siteLongitude, siteElevation,
                      cameraRoll, eclipses };

// The Moon controls the sky mode computes (look/acting_controls.h).
using ::tavrin::skyComputed;
using ::tavrin::skyEclipseComputed;

// The UTC Julian day `seconds` of the shot after `start` (a UTC Julian day), the sky running
// `timeScale` seconds per shot second; nothing when that instant falls outside the supported
// years. The arithmetic of frameInstant, for checking a run's frames before any renders.
std::optional<double> instantAfter(double start, double seconds, double timeScale);

// The UTC Julian day of a frame `seconds` after frame 0. Throws std::invalid_argument naming
// the field and the form expected when `time` cannot be read or the instant falls outside the
// supported years.
double frameInstant(const SkyControls& controls, double seconds);

// The site, checked: std::invalid_argument for a value that is not a number; clamped to the
// controls' ranges.
Site checkedSite(const SkyControls& controls);

// The sky of the frame `seconds` after frame 0, from the checked site; throws as checkedSite
// does, then as frameInstant does.
SkyView frameView(const SkyControls& controls, double seconds);

// The eclipse happening in `view`, if any: the Moon over part of the Sun's disc, or the Moon in
// the Earth's penumbra. Event::moon when there is none.
Event eclipseIn(const SkyView& view);

// `manual` with the computed controls replaced by those of `view`; the rest stays the user's.
Settings skySettings(const Settings& manual, const SkyView& view, const SkyControls& controls);

// The settings a frame renders with: `manual` itself in manual mode, otherwise the sky's.
Settings frameSettings(const Settings& manual, const SkyControls& controls, double seconds);

}  // namespace tavrin::sky
