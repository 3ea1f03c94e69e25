#pragma once

// The Sun and the Moon as an observer at a place on the Earth sees them at an instant: the
// geometry the Moon's controls are made from. Angles in degrees; azimuths from north through
// east; position angles from celestial north through east.
namespace tavrin::sky {

struct Site {
  double latitude = 0;   // geodetic, north positive
  double longitude = 0;  // east positive
  double elevation = 0;  // metres above sea level
};

// A body's place on the observer's sky.
struct Place {
  double rightAscension;  // topocentric, true equator and equinox of date
  double declination;
  double distanceKm;      // from the observer
  double azimuth;
  double altitude;        // apparent: with refraction
  double trueAltitude;    // without refraction
  double hourAngle;       // local, [-180, 180): negative while rising
};

struct SkyView {
  double julianDayUtc;
  double deltaT;          // TT − UT, seconds
  double julianEphemerisDay;
  Place moon;
  Place sun;
  double moonDiameter;    // apparent, topocentric
  double sunDiameter;
  double elongation;      // ψ, the Moon's angular distance from the Sun (topocentric)
  double phaseAngle;      // i, Sun–Moon–observer
  double illuminated;     // k, the illuminated fraction of the disc
  bool waxing;            // the Moon east of the Sun
  double brightLimbAngle; // χ′, of the bright limb's midpoint (that of the Sun from the Moon)
  double axisAngle;       // P′, of the Moon's north pole
  double parallacticAngle;  // q, of the zenith from the Moon
  double librationLongitude;  // l′, topocentric
  double librationLatitude;   // b′, topocentric
  // The Earth's shadow at the Moon's distance, seen from the Earth's centre.
  double shadowDistance;      // of the shadow axis from the Moon's centre
  double shadowAngle;         // position angle of the shadow axis from the Moon's centre
  double umbraRadius;
  double penumbraRadius;
  double moonSemidiameterGeocentric;
  double axisAngleGeocentric;  // P, for the shadow, which is placed from the Earth's centre
};

// Julian day in UTC; UT1 is taken as UTC.
SkyView skyView(double julianDayUtc, const Site& site);

// The Moon's apparent geocentric ecliptic longitude less the Sun's, in [0, 360): 0 at new
// Moon, 90 at first quarter, 180 at full Moon, as almanacs time the phases.
double phaseLongitude(double julianDayUtc);

// Position angle of a body at (α2, δ2) seen from one at (α1, δ1), and their angular
// separation, in degrees.
double positionAngle(double alpha1, double delta1, double alpha2, double delta2);
double separation(double alpha1, double delta1, double alpha2, double delta2);

// Mean sidereal time at Greenwich, degrees, for a Julian day of UT.
double meanSiderealTime(double julianDayUt);

// Refraction in degrees of a body at a true altitude (degrees), at a pressure in hPa and a
// temperature in °C; zero well below the horizon.
double refraction(double trueAltitude, double pressure, double temperature);

}  // namespace tavrin::sky
