/*
 * Computes where the Moon and the Sun stand for one site and instant, and the angles and sizes
 * that follow. The geocentric places come first, then the observer's position vector is taken from
 * them to give topocentric places, on which the disc geometry rests. The Earth's shadow is worked
 * out separately from the geocentric places. Two time scales run side by side: dynamical time
 * drives the bodies, UTC drives the Earth's rotation.
 */
#include "sky/sky_view.h"

#include <algorithm>
#include <cmath>

#include "sky/degrees.h"
#include "sky/instant.h"
#include "sky/libration.h"
#include "sky/moon_position.h"
#include "sky/nutation.h"
#include "sky/sun_position.h"

namespace tavrin::sky {
namespace {

constexpr double earthRadiusKm = 6378.14;
constexpr double earthFlattening = 0.99664719;  // b/a
constexpr double astronomicalUnitKm = 149597870.7;
// The Moon's semidiameter in arcseconds at 1 km, and the Sun's at 1 AU.
constexpr double moonSemidiameterKm = 358473400.0;
constexpr double sunSemidiameterAu = 959.63;
constexpr double sunParallaxAu = 8.794;
// The atmosphere's enlargement of the Earth's shadow.
constexpr double shadowEnlargement = 1.02;
// Degrees Celsius; at this value the temperature factor in refraction, 283 / (273 + 10), is
// exactly 1.
constexpr double nominalTemperature = 10.0;

struct Vector {
  double x, y, z;
};

Vector fromSpherical(double alpha, double delta, double r) {
  return {r * cosDeg(delta) * cosDeg(alpha), r * cosDeg(delta) * sinDeg(alpha), r * sinDeg(delta)};
}

struct Equatorial {
  double alpha, delta;
};

// Both atan2 arguments are divided by cos β, which is not negative, so the quadrant of α is kept.
// For λ = 90, β = 0 this gives α = 90 and δ = ε.
Equatorial toEquatorial(double lambda, double beta, double eps) {
  return {wrap360(atan2Deg(sinDeg(lambda) * cosDeg(eps) - tanDeg(beta) * sinDeg(eps),
                           cosDeg(lambda))),
          asinDeg(sinDeg(beta) * cosDeg(eps) + cosDeg(beta) * sinDeg(eps) * sinDeg(lambda))};
}

struct Ecliptic {
  double lambda, beta;
};

Ecliptic toEcliptic(double alpha, double delta, double eps) {
  return {wrap360(atan2Deg(sinDeg(alpha) * cosDeg(eps) + tanDeg(delta) * sinDeg(eps),
                           cosDeg(alpha))),
          asinDeg(sinDeg(delta) * cosDeg(eps) - cosDeg(delta) * sinDeg(eps) * sinDeg(alpha))};
}

// The observer's place in the true equatorial frame of date, km, at local sidereal time θ.
Vector observer(const Site& site, double theta) {
  // u is the latitude reduced for the flattened Earth, and h the height in equatorial radii. At
  // sea level the equator gives rhoCos = 1, and a pole gives rhoSin = 0.99664719.
  const double u = std::atan(earthFlattening * tanDeg(site.latitude));
  const double h = site.elevation / (earthRadiusKm * 1000.0);
  const double rhoSin = earthFlattening * std::sin(u) + h * sinDeg(site.latitude);
  const double rhoCos = std::cos(u) + h * cosDeg(site.latitude);
  return {earthRadiusKm * rhoCos * cosDeg(theta), earthRadiusKm * rhoCos * sinDeg(theta),
          earthRadiusKm * rhoSin};
}

// Standard atmosphere at a height in metres, hPa.
double pressureAt(double elevation) {
  // The floor of 0.05 keeps the base positive, since a negative one raised to a fractional power
  // is NaN.
  return 1013.25 * std::pow(std::max(1.0 - 2.25577e-5 * elevation, 0.05), 5.25588);
}

// A geocentric place seen from the observer.
Place placeSeen(double alpha, double delta, double distanceKm, const Vector& from,
                double theta, const Site& site) {
  const Vector g = fromSpherical(alpha, delta, distanceKm);
  // Taking the observer's vector away is what applies the parallax; r, ra and dec below are
  // therefore topocentric.
  const Vector t{g.x - from.x, g.y - from.y, g.z - from.z};
  const double r = std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z);
  const double ra = wrap360(atan2Deg(t.y, t.x));
  const double dec = asinDeg(t.z / r);
  // The sign matters to callers: timeOfDay takes a negative hour angle as morning.
  const double H = wrap180(theta - ra);
  const double phi = site.latitude;
  const double trueAltitude =
      asinDeg(sinDeg(phi) * sinDeg(dec) + cosDeg(phi) * cosDeg(dec) * cosDeg(H));
  // From the south in the almanac's formula; turned to count from the north.
  const double fromSouth =
      atan2Deg(sinDeg(H), cosDeg(H) * sinDeg(phi) - tanDeg(dec) * cosDeg(phi));
  const double apparent =
      trueAltitude + refraction(trueAltitude, pressureAt(site.elevation), nominalTemperature);
  // The values follow the field order of Place, azimuth before altitude. A body on the meridian
  // south of the zenith has fromSouth = 0, hence azimuth 180. Refraction changes only the apparent
  // altitude, not ra or dec.
  return {ra, dec, r, wrap360(fromSouth + 180.0), apparent, trueAltitude, H};
}

}  // namespace

double meanSiderealTime(double jd) {
  // The Earth turns about 360.9856 degrees a day against the equinox, so jd must be universal
  // time, not the ephemeris day.
  const double T = centuries(jd);
  return wrap360(280.46061837 + 360.98564736629 * (jd - 2451545.0) + 0.000387933 * T * T -
                 T * T * T / 38710000.0);
}

double refraction(double h, double pressure, double temperature) {
  // The cut also keeps h away from -5.11, where the formula below divides by zero. At h = 0, 1010
  // hPa and 10 °C the result is about 29 arcminutes, or 0.48 degrees.
  if (h < -2.0) {
    return 0;
  }
  const double arcminutes = 1.02 / tanDeg(h + 10.3 / (h + 5.11)) + 0.0019279;
  // Near the zenith the cotangent turns slightly negative, and the maximum stops refraction from
  // lowering a body.
  return std::max(arcminutes, 0.0) / 60.0 * (pressure / 1010.0) * (283.0 / (273.0 + temperature));
}

// The angle is measured at the first body, so the order of the pairs matters: a second body due
// north gives 0, one a little to the east about 90.
double positionAngle(double a1, double d1, double a2, double d2) {
  return wrap360(atan2Deg(cosDeg(d2) * sinDeg(a2 - a1),
                          sinDeg(d2) * cosDeg(d1) - cosDeg(d2) * sinDeg(d1) * cosDeg(a2 - a1)));
}

double separation(double a1, double d1, double a2, double d2) {
  // The haversine form stays exact for small angles.
  const double sd = sinDeg((d2 - d1) / 2);
  // The sine is squared, so right ascensions of 359 and 1 need no wrapping: half of -358 gives the
  // same square as half of 2.
  const double sa = sinDeg((a2 - a1) / 2);
  const double h = sd * sd + cosDeg(d1) * cosDeg(d2) * sa * sa;
  return 2 * asinDeg(std::sqrt(std::clamp(h, 0.0, 1.0)));
}

double phaseLongitude(double jdUtc) {
  const double T = centuries(jdUtc + deltaT(jdUtc) / 86400.0);
  const Nutation n = nutation(T);
  // Nutation is added here to the Moon's longitude only, because sunPosition is given n itself.
  return wrap360(moonPosition(T).longitude + n.longitude - sunPosition(T, n).longitude);
}

SkyView skyView(double jdUtc, const Site& site) {
  SkyView v{};
  v.julianDayUtc = jdUtc;
  v.deltaT = deltaT(jdUtc);
  v.julianEphemerisDay = jdUtc + v.deltaT / 86400.0;
  const double T = centuries(v.julianEphemerisDay);
  const Nutation n = nutation(T);
  const double eps = n.trueObliquity;

  const MoonPosition moon = moonPosition(T);
  const double moonLambda = wrap360(moon.longitude + n.longitude);
  const Equatorial moonEq = toEquatorial(moonLambda, moon.latitude, eps);
  const SunPosition sun = sunPosition(T, n);
  const Equatorial sunEq = toEquatorial(sun.longitude, sun.latitude, eps);
  const double sunKm = sun.distanceAu * astronomicalUnitKm;

  // The nutation term turns mean sidereal time into apparent, matching the true equator used for
  // both places; east longitude adds.
  const double theta =
      wrap360(meanSiderealTime(jdUtc) + n.longitude * cosDeg(eps) + site.longitude);
  const Vector at = observer(site, theta);
  v.moon = placeSeen(moonEq.alpha, moonEq.delta, moon.distanceKm, at, theta, site);
  v.sun = placeSeen(sunEq.alpha, sunEq.delta, sunKm, at, theta, site);

  const Place& m = v.moon;
  const Place& s = v.sun;
  // Arcseconds at 1 km divided by the observer's distance: at 384400 km the semidiameter is about
  // 932.6 arcseconds and the diameter 0.518 degrees.
  v.moonDiameter = 2 * moonSemidiameterKm / m.distanceKm / 3600.0;
  v.sunDiameter = 2 * sunSemidiameterAu / (s.distanceKm / astronomicalUnitKm) / 3600.0;
  v.elongation = separation(m.rightAscension, m.declination, s.rightAscension, s.declination);
  // With the Sun far beyond the Moon, an elongation of 0 gives 180 (new, illuminated 0) and one of
  // 180 gives 0 (full, illuminated 1).
  v.phaseAngle = wrap360(atan2Deg(s.distanceKm * sinDeg(v.elongation),
                                  m.distanceKm - s.distanceKm * cosDeg(v.elongation)));
  v.illuminated = (1 + cosDeg(v.phaseAngle)) / 2;
  // Uses geocentric longitudes, the same difference as phaseLongitude, so parallax at the site
  // does not shift the change from waxing to waning.
  v.waxing = wrap360(moonLambda - sun.longitude) < 180.0;
  v.brightLimbAngle =
      positionAngle(m.rightAscension, m.declination, s.rightAscension, s.declination);
  const double phi = site.latitude;
  v.parallacticAngle =
      atan2Deg(sinDeg(m.hourAngle),
               tanDeg(phi) * cosDeg(m.declination) - sinDeg(m.declination) * cosDeg(m.hourAngle));

  // libration needs ecliptic coordinates, so the topocentric place is turned back with the same
  // obliquity; this carries the parallax into l′, b′ and P′.
  const Ecliptic seen = toEcliptic(m.rightAscension, m.declination, eps);
  const Libration lib = libration(T, seen.lambda, seen.beta, m.rightAscension, moon.arguments, n);
  v.librationLongitude = lib.longitude;
  v.librationLatitude = lib.latitude;
  v.axisAngle = lib.axisAngle;

  // A second pass with the geocentric place, of which only the axis angle is kept: shadowAngle is
  // measured from the Earth's centre, and lunarEclipse needs both in one frame.
  const Libration central =
      libration(T, moonLambda, moon.latitude, moonEq.alpha, moon.arguments, n);
  v.axisAngleGeocentric = central.axisAngle;

  // The shadow's axis points away from the Sun, from the Earth's centre.
  const double antiAlpha = wrap360(sunEq.alpha + 180.0);
  const double antiDelta = -sunEq.delta;
  v.shadowDistance = separation(moonEq.alpha, moonEq.delta, antiAlpha, antiDelta);
  v.shadowAngle = positionAngle(moonEq.alpha, moonEq.delta, antiAlpha, antiDelta);
  const double moonParallax = asinDeg(earthRadiusKm / moon.distanceKm);
  const double sunSemidiameter = sunSemidiameterAu / sun.distanceAu / 3600.0;
  const double sunParallax = sunParallaxAu / sun.distanceAu / 3600.0;
  // At 384400 km with the Sun at 1 AU, the parallax is about 0.951 degrees, giving an umbra of
  // about 0.699 and a penumbra of about 1.243.
  v.umbraRadius = shadowEnlargement * (0.998340 * moonParallax - sunSemidiameter + sunParallax);
  v.penumbraRadius = shadowEnlargement * (0.998340 * moonParallax + sunSemidiameter + sunParallax);
  // Uses the distance from the Earth's centre, unlike moonDiameter, because lunarEclipse divides
  // the shadow's geocentric distances by it to get Moon radii.
  v.moonSemidiameterGeocentric = moonSemidiameterKm / moon.distanceKm / 3600.0;
  return v;
}

}  // namespace tavrin::sky
