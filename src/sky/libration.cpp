/*
 * Computes the Moon's libration in longitude and latitude and the position angle of its axis, all
 * in degrees. libration first finds the optical part by turning the Moon's ecliptic direction into
 * the frame of its mean equator, then adds the small corrections from physical. The same
 * corrections shift the node and tilt used for the axis angle, so physical must run before that
 * last step.
 */
#include "sky/libration.h"

#include <cmath>

#include "sky/degrees.h"

namespace tavrin::sky {
namespace {

// Inclination of the mean lunar equator to the ecliptic.
constexpr double inclination = 1.54242;

// Corrections in degrees: rho adds to the inclination, sigma, divided by its sine, moves the node,
// and tau is subtracted from the longitude.
struct Physical {
  double rho, sigma, tau;
};

Physical physical(double T, const LunarArguments& a) {
  const double Mp = a.moonAnomaly;
  const double M = a.sunAnomaly;
  const double F = a.latitudeArgument;
  const double D = a.elongation;
  const double E = a.eccentricity;
  const double K1 = 119.75 + 131.849 * T;
  const double K2 = 72.56 + 20.186 * T;
  // The coefficients are degrees and sum to less than 0.062, which bounds the size of rho.
  const double rho = -0.02752 * cosDeg(Mp) - 0.02245 * sinDeg(F) + 0.00684 * cosDeg(Mp - 2 * F) -
                     0.00293 * cosDeg(2 * F) - 0.00085 * cosDeg(2 * F - 2 * D) -
                     0.00054 * cosDeg(Mp - 2 * D) - 0.00020 * sinDeg(Mp + F) -
                     0.00020 * cosDeg(Mp + 2 * F) - 0.00020 * cosDeg(Mp - F) +
                     0.00014 * cosDeg(Mp + 2 * F - 2 * D);
  const double sigma = -0.02816 * sinDeg(Mp) + 0.02244 * cosDeg(F) - 0.00682 * sinDeg(Mp - 2 * F) -
                       0.00279 * sinDeg(2 * F) - 0.00083 * sinDeg(2 * F - 2 * D) +
                       0.00069 * sinDeg(Mp - 2 * D) + 0.00040 * cosDeg(Mp + F) -
                       0.00025 * sinDeg(2 * Mp) - 0.00023 * sinDeg(Mp + 2 * F) +
                       0.00020 * cosDeg(Mp - F) + 0.00019 * sinDeg(Mp - F) +
                       0.00013 * sinDeg(Mp + 2 * F - 2 * D) - 0.00010 * cosDeg(Mp - 3 * F);
  const double tau = 0.02520 * E * sinDeg(M) + 0.00473 * sinDeg(2 * Mp - 2 * F) -
                     0.00467 * sinDeg(Mp) + 0.00396 * sinDeg(K1) +
                     0.00276 * sinDeg(2 * Mp - 2 * D) +
                     0.00196 * sinDeg(a.ascendingNode) - 0.00183 * cosDeg(Mp - F) +
                     0.00115 * sinDeg(Mp - 2 * D) - 0.00096 * sinDeg(Mp - D) +
                     0.00046 * sinDeg(2 * F - 2 * D) - 0.00039 * sinDeg(Mp - F) -
                     0.00032 * sinDeg(Mp - M - D) + 0.00027 * sinDeg(2 * Mp - M - 2 * D) +
                     0.00023 * sinDeg(K2) - 0.00014 * sinDeg(2 * D) +
                     0.00014 * cosDeg(2 * Mp - 2 * F) - 0.00012 * sinDeg(Mp - 2 * F) -
                     0.00012 * sinDeg(2 * Mp) + 0.00011 * sinDeg(2 * Mp - 2 * M - 2 * D);
  return {rho, sigma, tau};
}

}  // namespace

Libration libration(double T, double lambda, double beta, double alpha, const LunarArguments& a,
                    const Nutation& n) {
  const double I = inclination;
  const double W = lambda - n.longitude - a.ascendingNode;
  const double A = atan2Deg(sinDeg(W) * cosDeg(beta) * cosDeg(I) - sinDeg(beta) * sinDeg(I),
                            cosDeg(W) * cosDeg(beta));
  // The two angles may lie a full turn apart: A = −179 and an argument of 178 differ by −357,
  // which wraps to 3.
  const double lOptical = wrap180(A - a.latitudeArgument);
  const double bOptical =
      asinDeg(-sinDeg(W) * cosDeg(beta) * sinDeg(I) - sinDeg(beta) * cosDeg(I));

  const Physical p = physical(T, a);
  // The tangent stays small because the Moon keeps within a few degrees of the ecliptic.
  const double lPhysical = -p.tau + (p.rho * cosDeg(A) + p.sigma * sinDeg(A)) * tanDeg(bOptical);
  const double bPhysical = p.sigma * cosDeg(A) - p.rho * sinDeg(A);
  const double b = bOptical + bPhysical;

  const double V = a.ascendingNode + n.longitude + p.sigma / sinDeg(I);
  // X and Y are the axis direction's components across the equatorial frame, after tilting by the
  // obliquity; omega is their angle and the hypotenuse below their length.
  const double X = sinDeg(I + p.rho) * sinDeg(V);
  const double Y = sinDeg(I + p.rho) * cosDeg(V) * cosDeg(n.trueObliquity) -
                   cosDeg(I + p.rho) * sinDeg(n.trueObliquity);
  const double omega = atan2Deg(X, Y);
  // Uses the total latitude b, physical part included; the arcsine confines P to −90 to 90.
  const double P = asinDeg(std::hypot(X, Y) * cosDeg(alpha - omega) / cosDeg(b));
  return {wrap180(lOptical + lPhysical), b, P};
}

}  // namespace tavrin::sky
