/*
 * Turns a computed SkyView into text in two forms: one JSON object on a single line, and a short
 * summary of several lines. skyReport passes the values in output order through the Json writer,
 * with the two bodies and the controls as nested objects. skySummary formats the same view with
 * fixed and lets eclipseIn pick the event that eclipseLine words. The control values come from the
 * Settings passed in, and nothing here checks that those were derived from the same view.
 */
#include "sky/sky_report.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "look/controls.h"
#include "sky/instant.h"
#include "sky/sky_controls.h"

namespace tavrin::sky {
namespace {

class Json {
 public:
  void field(std::string_view name, double value) {
    key(name);
    char text[32];
    // JSON has no NaN or infinity, so both become 0. Fifteen digits leave a Julian day such as
    // 2460000.5 eight decimals, about a millisecond.
    std::snprintf(text, sizeof text, "%.15g", std::isfinite(value) ? value : 0.0);
    out_ += text;
  }
  void field(std::string_view name, bool value) {
    key(name);
    out_ += value ? "true" : "false";
  }
  // The text is copied unescaped, so it must hold no quotes, backslashes or control characters.
  // Pass a string or string_view: a bare literal would convert to bool and choose the overload
  // above.
  void field(std::string_view name, std::string_view text) {
    key(name);
    out_ += '"';
    out_ += text;
    out_ += '"';
  }
  void open(std::string_view name) {
    key(name);
    out_ += '{';
    first_ = true;
  }
  void close() {
    out_ += '}';
    // The enclosing object now has a member, so its next key needs a comma even if the closed
    // object was empty.
    first_ = false;
  }
  // Adds the outermost brace to a copy; each open must have had its close by now.
  std::string text() { return out_ + "}"; }

 private:
  void key(std::string_view name) {
    if (!first_) {
      out_ += ',';
    }
    first_ = false;
    out_ += '"';
    out_ += name;
    out_ += "\":";
  }
  std::string out_ = "{";
  bool first_ = true;
};

void place(Json& json, std::string_view name, const Place& p, double diameter) {
  json.open(name);
  json.field("altitude", p.altitude);
  json.field("azimuth", p.azimuth);
  json.field("distanceKm", p.distanceKm);
  json.field("diameter", diameter);
  json.close();
}

double controlValue(const Settings& s, std::string_view name) {
  const std::optional<std::size_t> index = controlIndex(name);
  // A name missing from the control table yields 0, not an error.
  return index ? s.*controls()[*index].member : 0;
}

// A number with `digits` decimals.
std::string fixed(double value, int digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", digits, std::isfinite(value) ? value : 0.0);
  return text;
}

// The eclipse line: its kind and magnitude, the fraction of the diameter of the Sun (solar) or of
// the Moon (lunar) that the Moon or the Earth's shadow covers.
std::string eclipseLine(const SkyView& v, Event event) {
  switch (event) {
    case Event::solarEclipse: {
      const double sun = v.sunDiameter / 2;
      const double moon = v.moonDiameter / 2;
      // With radii 0.266 (Sun) and 0.25 (Moon) and elongation 0.1, this is 0.416 / 0.532 = 0.782.
      const double magnitude = (sun + moon - v.elongation) / (2 * sun);
      // Total means the Sun's disc lies wholly inside the Moon's, annular the reverse. Equal
      // concentric discs meet both tests and count as total.
      const char* kind = v.elongation + sun <= moon   ? "Total solar eclipse"
                         : v.elongation + moon <= sun ? "Annular solar eclipse"
                                                      : "Partial solar eclipse";
      return std::string(kind) + ", magnitude " + fixed(magnitude, 3);
    }
    case Event::lunarEclipse: {
      const double moon = v.moonSemidiameterGeocentric;
      const double umbral = (v.umbraRadius + moon - v.shadowDistance) / (2 * moon);
      // At zero or below the Moon misses the umbra, and the magnitude is measured against the
      // penumbra instead.
      if (umbral > 0) {
        return std::string(umbral >= 1 ? "Total" : "Partial") +
               " lunar eclipse, umbral magnitude " + fixed(umbral, 3);
      }
      const double penumbral = (v.penumbraRadius + moon - v.shadowDistance) / (2 * moon);
      return "Penumbral lunar eclipse, magnitude " + fixed(penumbral, 3);
    }
    case Event::moon:
      break;
  }
  return "No eclipse";
}

}  // namespace

std::string skySummary(const SkyView& v, bool eclipsesRendered) {
  const Event event = eclipseIn(v);
  std::string eclipse = eclipseLine(v, event);
  if (!eclipsesRendered && event != Event::moon) {
    eclipse += " (not rendered: Real eclipses is off)";
  }
  return "Instant: " + utcText(v.julianDayUtc) + "\n" + "Moon: altitude " +
         fixed(v.moon.altitude, 2) + "°, azimuth " + fixed(v.moon.azimuth, 2) + "°\n" +
         "Illuminated: " + fixed(100 * v.illuminated, 1) + " %, " +
         (v.waxing ? "waxing" : "waning") + "\n" +
         "Apparent diameter: " + fixed(v.moonDiameter, 4) + "° (" + fixed(60 * v.moonDiameter, 2) +
         "′)\n" + "Sun: altitude " + fixed(v.sun.altitude, 2) + "°\n" + eclipse;
}

std::string skyReport(const SkyView& v, const Settings& derived) {
  Json json;
  json.field("utc", utcText(v.julianDayUtc));
  json.field("jd", v.julianDayUtc);
  json.field("deltaT", v.deltaT);
  place(json, "moon", v.moon, v.moonDiameter);
  place(json, "sun", v.sun, v.sunDiameter);
  json.field("phaseAngle", v.phaseAngle);
  json.field("illuminated", v.illuminated);
  json.field("waxing", v.waxing);
  json.field("brightLimbAngle", v.brightLimbAngle);
  json.field("axisAngle", v.axisAngle);
  json.field("parallacticAngle", v.parallacticAngle);
  json.field("librationLongitude", v.librationLongitude);
  json.field("librationLatitude", v.librationLatitude);
  json.open("controls");
  for (const std::string_view name : skyComputed) {
    json.field(name, controlValue(derived, name));
  }
  for (const std::string_view name : skyEclipseComputed) {
    json.field(name, controlValue(derived, name));
  }
  json.close();
  return json.text();
}

}  // namespace tavrin::sky
