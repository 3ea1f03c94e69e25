// How the sky becomes the Moon's controls. The renderer's conventions: Moon space has x to the
// right and y up, lunar north up when `surfaceRoll` is 0; `rotation` turns the whole disc
// clockwise on screen, so a Moon-space direction at angle a (counter-clockwise from +x) shows
// at a − rotation; the bright limb points at −`phaseOrientation` in Moon space while the
// phase is below one half (and the other way above). On the sky, with the camera's up at the
// zenith, a direction of position angle θ (from north through east) shows at θ − q
// counter-clockwise from up, q the parallactic angle, plus the camera's roll. Hence:
//   lunar north (P′) up on screen at P′ − q + roll  →  rotation = q − P′ − roll;
//   a position angle θ in Moon space at 90° + θ − P′ (from +x);
//   the bright limb (χ′) there while waxing  →  phaseOrientation = P′ − χ′ − 90°
//   (and P′ − χ′ − 270° while waning, whose phase above one half turns the Sun round);
//   the centre shows longitude l′ and latitude −latitude  →  longitude = l′, latitude = −b′.
// The generated sky's hour has the cosine of its hour angle equal to the sine of the Sun's
// altitude (full day above 20°, night below −7°), dimmed as the Moon covers the Sun.

#include "sky/sky_controls.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>

#include "look/controls.h"
#include "sky/degrees.h"
#include "sky/instant.h"

namespace tavrin::sky {
namespace {

constexpr double maxTimeScale = 1e7;
constexpr double secondsPerDay = 86400;

// How a message ends: what skyTime takes.
std::string expectedForm() { return "expected " + std::string(utcForms); }

// The user's text as it may appear in a message: printable, and not too long.
std::string quoted(std::string_view text) {
  std::string shown;
  for (const char c : text.substr(0, 40)) {
    shown += (c >= 0x20 && c < 0x7f) ? c : '?';
  }
  if (text.size() > 40) {
    shown += "...";
  }
  return "\"" + shown + "\"";
}

// A sky control's value clamped to its row's range.
double checked(double value, SkyParam param, const char* name) {
  if (!std::isfinite(value)) {
    throw std::invalid_argument(std::string("Sky: ") + name + " is not a number");
  }
  const SkyControl& row = skyControls()[static_cast<std::size_t>(param)];
  return std::clamp(value, row.min, row.max);
}

// A computed value held to its control's range in the control table.
double inRange(double value, std::string_view control) {
  const Control& row = controls()[controlIndex(control).value()];
  return std::clamp(value, row.min, row.max);
}

double inMoonSpace(double positionAngle, double axisAngle) {
  return 90.0 + positionAngle - axisAngle;
}

// The generated sky's daylight at a cosine of its hour angle.
double daylightAt(double cosHour) {
  const double c = std::clamp((cosHour + 0.12) / 0.47, 0.0, 1.0);
  return (3 - 2 * c) * c * c;
}

// The fraction of the Sun's disc the Moon leaves uncovered, from the two apparent radii and
// the distance between the centres (any one unit).
double uncovered(double moon, double sun, double d) {
  if (d >= moon + sun) {
    return 1;
  }
  if (d <= moon - sun) {
    return 0;
  }
  if (d <= sun - moon) {
    return 1 - (moon * moon) / (sun * sun);
  }
  // The lens where the discs overlap: two circular segments less the kite between the centres.
  const auto angle = [d](double r, double other) {
    return std::acos(std::clamp((d * d + r * r - other * other) / (2 * d * r), -1.0, 1.0));
  };
  const double a = moon * moon * angle(moon, sun);
  const double b = sun * sun * angle(sun, moon);
  const double k = (-d + moon + sun) * (d + moon - sun) * (d - moon + sun) * (d + moon + sun);
  const double c = 0.5 * std::sqrt(std::max(k, 0.0));
  return 1 - (a + b - c) / (std::numbers::pi * sun * sun);
}

// The hour of the generated sky whose cosine of the hour angle is the sine of the Sun's
// altitude, morning before noon and afternoon after; with part of the Sun covered, the hour
// whose daylight is that much less.
double timeOfDay(const Place& sun, double sunlight) {
  double cosHour = std::clamp(sinDeg(sun.altitude), -1.0, 1.0);
  if (sunlight < 1) {
    const double target = daylightAt(cosHour) * sunlight;
    double lo = -1;
    double hi = cosHour;
    for (int i = 0; i < 50; ++i) {
      const double mid = (lo + hi) / 2;
      (daylightAt(mid) < target ? lo : hi) = mid;
    }
    cosHour = hi;
  }
  const double hours = acosDeg(cosHour) / 15.0;
  return sun.hourAngle < 0 ? 12.0 - hours : 12.0 + hours;
}

void solarEclipse(const SkyView& v, Settings& s) {
  const double radius = v.moonDiameter / 2;
  const double distance = v.elongation / radius;
  const double a = inMoonSpace(v.brightLimbAngle, v.axisAngle);
  double x = distance * cosDeg(a);
  const double across = distance * sinDeg(a);
  const double y = inRange(across, "solarOffset");
  if (std::abs(across) > std::abs(y)) {
    // Held to the control's range: keep the distance between the centres, which says how
    // much of the Sun is covered.
    x = std::copysign(std::sqrt(std::max(distance * distance - y * y, 0.0)), x);
  }
  s.event = option(Event::solarEclipse);
  s.eclipseProgress = std::clamp(x / solarEclipseTravel + 0.5, 0.0, 1.0);
  s.solarOffset = y;
  s.sunRadius = v.sunDiameter / v.moonDiameter;
}

void lunarEclipse(const SkyView& v, Settings& s, double axisAngle) {
  const double radius = v.moonSemidiameterGeocentric;
  const double distance = v.shadowDistance / radius;
  const double a = inMoonSpace(v.shadowAngle, axisAngle);
  const double umbra = inRange(v.umbraRadius / radius, "shadowRadius");
  const double reach = 1.5 + umbra + s.penumbra;
  s.event = option(Event::lunarEclipse);
  s.shadowRadius = umbra;
  s.eclipseProgress = std::clamp((distance * cosDeg(a) / reach + 1) / 2, 0.0, 1.0);
  s.shadowOffset = inRange(distance * sinDeg(a), "shadowOffset");
}

}  // namespace

const std::vector<SkyControl>& skyControls() {
  using K = SkyControl::Kind;
  static const std::vector<SkyControl> table = {
      {"skyMode", "Sky mode",
       "Manual uses the Moon's controls as set. From date, time and place computes the phase, "
       "orientation, libration, size, elevation, time of day and eclipses of the real sky.",
       K::choice, 0, 1, 0, {"Manual", "From date, time and place"}, nullptr},
      {"skyTime", "Date and time of frame 0 (UTC)",
       "ISO 8601, e.g. 2024-10-17T21:40:00Z or 2024-10-17 21:40; seconds optional; an offset "
       "such as +01:00 is allowed. Years 1800 to 2150.",
       K::string, 0, 0, 0, {}, "2024-10-17T21:40:00Z"},
      {"skyTimeScale", "Time scale",
       "Sky seconds per second of the shot; 60 makes a minute per second for a time-lapse.",
       K::real, -maxTimeScale, maxTimeScale, 1, {}, nullptr, 1, 3600},
      {"siteLatitude", "Site latitude (degrees)", "Geodetic latitude, north positive.",
       K::real, -90, 90, 38.7223, {}, nullptr},
      {"siteLongitude", "Site longitude (degrees)", "East positive.",
       K::real, -180, 180, -9.1393, {}, nullptr},
      {"siteElevation", "Site elevation (metres)", "Height above sea level.",
       K::real, -500, 9000, 50, {}, nullptr},
      {"cameraRoll", "Camera roll (degrees)",
       "The plate's horizon tilt, counter-clockwise; added to the Moon's turn on screen.",
       K::real, -180, 180, 0, {}, nullptr},
      {"skyEclipses", "Real eclipses",
       "In sky mode, a lunar or solar eclipse happening at that instant and place is rendered "
       "as one. Off keeps the Event and eclipse controls as set.",
       K::boolean, 0, 1, 1, {}, nullptr},
  };
  return table;
}

std::optional<double> instantAfter(double start, double seconds, double timeScale) {
  const double instant = start + seconds * timeScale / secondsPerDay;
  if (!std::isfinite(instant) || instant < julianDay(firstYear, 1, 1) ||
      instant >= julianDay(lastYear + 1, 1, 1)) {
    return std::nullopt;
  }
  return instant;
}

double frameInstant(const SkyControls& c, double seconds) {
  const std::optional<double> start = parseUtc(c.time);
  if (!start) {
    throw std::invalid_argument("Sky: the date and time of frame 0 (skyTime) " + quoted(c.time) +
                                " cannot be read; " + expectedForm());
  }
  const double scale = checked(c.timeScale, SkyParam::timeScale, "the time scale");
  const std::optional<double> instant = instantAfter(*start, seconds, scale);
  if (!instant) {
    throw std::invalid_argument("Sky: the date and time of frame 0 (skyTime) " + quoted(c.time) +
                                " puts this frame outside the years " + std::to_string(firstYear) +
                                " to " + std::to_string(lastYear) + "; " + expectedForm());
  }
  return *instant;
}

Site checkedSite(const SkyControls& c) {
  return {checked(c.site.latitude, SkyParam::siteLatitude, "the site latitude"),
          checked(c.site.longitude, SkyParam::siteLongitude, "the site longitude"),
          checked(c.site.elevation, SkyParam::siteElevation, "the site elevation")};
}

SkyView frameView(const SkyControls& c, double seconds) {
  // The site is checked before the time: a shot with both wrong names the site.
  const Site site = checkedSite(c);
  return skyView(frameInstant(c, seconds), site);
}

Event eclipseIn(const SkyView& v) {
  if (v.elongation < v.moonDiameter / 2 + v.sunDiameter / 2) {
    return Event::solarEclipse;
  }
  if (v.shadowDistance < v.penumbraRadius + v.moonSemidiameterGeocentric) {
    return Event::lunarEclipse;
  }
  return Event::moon;
}

Settings skySettings(const Settings& manual, const SkyView& v, const SkyControls& c) {
  Settings s = manual;
  const double roll = std::isfinite(c.cameraRoll) ? c.cameraRoll : 0.0;
  const double turn = 180.0 - v.phaseAngle;  // 0 at new Moon, 180 at full
  s.phase = v.waxing ? turn / 360.0 : 1.0 - turn / 360.0;
  const double limb = inMoonSpace(v.brightLimbAngle, v.axisAngle);
  s.phaseOrientation = wrap180(-(v.waxing ? limb : limb + 180.0));
  s.rotation = wrap180(v.parallacticAngle - v.axisAngle - roll);
  s.longitude = v.librationLongitude;
  s.latitude = -v.librationLatitude;
  s.surfaceRoll = 0;
  s.sizing = option(Sizing::cameraFieldOfView);
  s.angularDiameter = inRange(v.moonDiameter, "angularDiameter");
  s.altitude = inRange(v.moon.altitude, "altitude");
  s.timeOfDay = timeOfDay(v.sun, uncovered(v.moonDiameter, v.sunDiameter, 2 * v.elongation));
  s.rotationSpeed = 0;
  s.phaseSpeed = 0;
  if (c.eclipses != 0) {
    s.event = option(Event::moon);
    switch (eclipseIn(v)) {
      case Event::solarEclipse:
        solarEclipse(v, s);
        break;
      case Event::lunarEclipse:
        lunarEclipse(v, s, v.axisAngleGeocentric);
        break;
      case Event::moon:
        break;
    }
  }
  return s;
}

Settings frameSettings(const Settings& manual, const SkyControls& c, double seconds) {
  if (c.mode == 0) {
    return manual;
  }
  return skySettings(manual, frameView(c, seconds), c);
}

}  // namespace tavrin::sky
