/*
 * Builds the settings record of a built-in look as a set of differences from the defaults.
 * lookSettings starts from a default Settings, clamps the index and stores it, and for an index in
 * range has applyLook write that look's table rows over the record. Two of the solar looks first
 * take the rows of a third, so their own rows hold only what differs from it. No state is kept
 * between calls.
 */
#include "look/looks.h"

#include <algorithm>

namespace tavrin {
namespace {

// lookSettings clamps against this, so a look numbered above newMoon would count as out of range
// and never have its rows applied until this moves too.
constexpr int kLastLook = static_cast<int>(Look::newMoon);

// A field a look sets away from the default record.
struct Change {
  // Rows are matched by this value, not by position. Order matters only when two rows of one look
  // name the same field: the later one then wins.
  Look look;
  // A pointer to member lets a single loop write whichever field the row names. It can reach only
  // double members, which Settings uses for choices such as event as well.
  double Settings::*field;
  double value;
};

// The first look, the clear full Moon, is the default record itself.
constexpr Change kChanges[] = {
    {Look::waxingCrescent, &Settings::phase, 0.095},
    {Look::waxingCrescent, &Settings::earthshine, 0.012},
    {Look::waxingCrescent, &Settings::timeOfDay, 19.4},
    {Look::waxingCrescent, &Settings::atmosphere, 0.18},
    {Look::firstQuarter, &Settings::phase, 0.25},
    {Look::waxingGibbous, &Settings::phase, 0.37},
    {Look::waningGibbous, &Settings::phase, 0.63},
    {Look::lastQuarter, &Settings::phase, 0.75},
    {Look::waningCrescent, &Settings::phase, 0.91},
    {Look::waningCrescent, &Settings::earthshine, 0.01},
    {Look::daytimeMoon, &Settings::phase, 0.34},
    {Look::daytimeMoon, &Settings::timeOfDay, 13},
    {Look::daytimeMoon, &Settings::atmosphere, 0.55},
    {Look::daytimeMoon, &Settings::halo, 0},
    {Look::blueHour, &Settings::phase, 0.43},
    {Look::blueHour, &Settings::timeOfDay, 18.5},
    {Look::blueHour, &Settings::atmosphere, 0.35},
    {Look::warmHorizonMoon, &Settings::warmth, 0.14},
    {Look::warmHorizonMoon, &Settings::timeOfDay, 18.1},
    {Look::warmHorizonMoon, &Settings::atmosphere, 0.8},
    {Look::warmHorizonMoon, &Settings::altitude, 4},
    {Look::warmHorizonMoon, &Settings::halo, 0.09},
    {Look::partialLunarEclipse, &Settings::event, 1},
    {Look::partialLunarEclipse, &Settings::eclipseProgress, 0.29},
    {Look::partialLunarEclipse, &Settings::shadowOffset, 0.3},
    {Look::partialLunarEclipse, &Settings::atmosphere, 0.08},
    {Look::bloodMoon, &Settings::event, 1},
    {Look::bloodMoon, &Settings::brightness, 0.7},
    {Look::bloodMoon, &Settings::bloodBrightness, 0.13},
    {Look::bloodMoon, &Settings::shadowOffset, 0.08},
    {Look::bloodMoon, &Settings::atmosphere, 0.05},
    {Look::totalSolarEclipse, &Settings::event, 2},
    {Look::totalSolarEclipse, &Settings::atmosphere, 0.03},
    {Look::totalSolarEclipse, &Settings::halo, 0},
    {Look::partialSolarEclipse, &Settings::eclipseProgress, 0.34},
    {Look::annularSolarEclipse, &Settings::sunRadius, 1.06},
    {Look::annularSolarEclipse, &Settings::corona, 0.2},
    {Look::annularSolarEclipse, &Settings::solarOffset, 0},
    {Look::newMoon, &Settings::phase, 0},
};

// The partial and annular solar eclipses are variations of totality.
constexpr Look basis(Look look) {
  const bool solarVariation =
      look == Look::partialSolarEclipse || look == Look::annularSolarEclipse;
  // fullMoon also stands for "no parent": it has no rows, so there would be nothing to inherit
  // from it.
  return solarVariation ? Look::totalSolarEclipse : Look::fullMoon;
}

void applyLook(Settings& settings, Look look) {
  // The parent goes first so that the look's own rows can override it. The annular look takes
  // event 2, atmosphere 0.03 and halo 0 from totality, then sets sunRadius 1.06, corona 0.2 and
  // solarOffset 0. The recursion ends there, since totality's own basis is fullMoon.
  if (const Look parent = basis(look); parent != Look::fullMoon) applyLook(settings, parent);
  for (const Change& change : kChanges) {
    if (change.look == look) settings.*change.field = change.value;
  }
}

}  // namespace

Settings lookSettings(int index) {
  Settings settings;
  const int look = std::clamp(index, 0, kLastLook);
  // No table row sets this field; without this line each record would carry the default look, the
  // full Moon.
  settings.look = look;
  // An index beyond the looks clamps its `look` field only.
  if (look == index) applyLook(settings, static_cast<Look>(look));
  return settings;
}

}  // namespace tavrin
