#pragma once

#include <string>
#include <vector>

#include "look/settings.h"

namespace tavrin {

// One row of the control table: a host parameter bound to the Settings field it owns.
// The four texts are static strings; only the option labels are owned.
struct Control {
  const char* name;   // host parameter name, also the name of the owned field
  const char* label;
  const char* group;
  const char* hint;
  double Settings::*member;
  double min;         // inclusive range
  double max;
  std::vector<std::string> options;  // option labels in index order; empty when continuous

  bool isChoice() const { return !options.empty(); }
};

}  // namespace tavrin
