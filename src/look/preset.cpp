/*
 * Turns an integer into a full settings record by laying rows of a constant table over the
 * defaults. preset clamps and stores the index, then calls applyLook only if clamping left it
 * unchanged; applyLook writes inherited rows before the look's own. Results are returned by value
 * and nothing is remembered between calls.
 */
#include "look/preset.h"

#include <algorithm>

namespace tavrin {
namespace {

// Has to equal the highest look number used in kChanges, since rows numbered above it could never
// be reached through preset.
constexpr int kLastLook = 15;

// A field a look sets away from the default record.
struct Change {
  int look;
  double Settings::*field;
  double value;
};

// Look 0 is the default record itself.
constexpr Change kChanges[] = {
    {1, &Settings::phase, 0.095},
    {1, &Settings::earthshine, 0.012},
    {1, &Settings::timeOfDay, 19.4},
    {1, &Settings::atmosphere, 0.18},
    {2, &Settings::phase, 0.25},
    {3, &Settings::phase, 0.37},
    {4, &Settings::phase, 0.63},
    {5, &Settings::phase, 0.75},
    {6, &Settings::phase, 0.91},
    {6, &Settings::earthshine, 0.01},
    {7, &Settings::phase, 0.34},
    {7, &Settings::timeOfDay, 13},
    {7, &Settings::atmosphere, 0.55},
    {7, &Settings::halo, 0},
    {8, &Settings::phase, 0.43},
    {8, &Settings::timeOfDay, 18.5},
    {8, &Settings::atmosphere, 0.35},
    {9, &Settings::warmth, 0.14},
    {9, &Settings::timeOfDay, 18.1},
    {9, &Settings::atmosphere, 0.8},
    {9, &Settings::altitude, 4},
    {9, &Settings::halo, 0.09},
    {10, &Settings::event, 1},
    {10, &Settings::eclipseProgress, 0.29},
    {10, &Settings::shadowOffset, 0.3},
    {10, &Settings::atmosphere, 0.08},
    {11, &Settings::event, 1},
    {11, &Settings::brightness, 0.7},
    {11, &Settings::bloodBrightness, 0.13},
    {11, &Settings::shadowOffset, 0.08},
    {11, &Settings::atmosphere, 0.05},
    {12, &Settings::event, 2},
    {12, &Settings::atmosphere, 0.03},
    {12, &Settings::halo, 0},
    {13, &Settings::eclipseProgress, 0.34},
    {14, &Settings::sunRadius, 1.06},
    {14, &Settings::corona, 0.2},
    {14, &Settings::solarOffset, 0},
    {15, &Settings::phase, 0},
};

// The partial and annular solar eclipses are variations of totality.
constexpr int basis(int look) { return look == 13 || look == 14 ? 12 : 0; }

void applyLook(Settings& settings, int look) {
  // Look 13 takes event 2, atmosphere 0.03 and halo 0 from look 12, then adds its own
  // eclipseProgress of 0.34. basis(12) is 0, so the recursion is one level deep.
  if (const int parent = basis(look); parent != 0) applyLook(settings, parent);
  for (const Change& change : kChanges) {
    if (change.look == look) settings.*change.field = change.value;
  }
}

}  // namespace

Settings preset(int index) {
  Settings settings;
  // Index 20 becomes 15 here and fails the comparison below, so it keeps the default phase of 0.5;
  // index 15 itself passes and gets phase 0.
  const int look = std::clamp(index, 0, kLastLook);
  settings.preset = look;
  // An index beyond the looks clamps its `preset` field only.
  if (look == index) applyLook(settings, look);
  return settings;
}

}  // namespace tavrin
