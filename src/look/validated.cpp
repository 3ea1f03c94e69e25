#include "look/validated.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "look/controls.h"

namespace tavrin {

Settings validated(Settings settings) {
  for (const Control& control : controls()) {
    double& value = settings.*control.member;
    if (!std::isfinite(value)) {
      throw std::invalid_argument(std::string("Nonfinite control: ") + control.name);
    }
    value = std::clamp(value, control.min, control.max);
    // Rounding after clamping keeps a choice inside its whole-number range.
    if (control.isChoice()) value = std::round(value);
  }
  return settings;
}

}  // namespace tavrin
