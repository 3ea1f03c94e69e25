#pragma once

#include <string>
#include <vector>

#include "look/groups.h"
#include "look/settings.h"

namespace tavrin {

// One row of the control table: a host parameter bound to the Settings field it owns.
// The three texts are static strings; only the option labels are owned.
struct Control {
  const char* name;   // host parameter name
  const char* label;
  Group group;
  const char* hint;
  double Settings::*member;
  double min;         // inclusive range
  double max;
  double displayMin;  // slider range, within min … max
  double displayMax;
  Scope scope;
  std::vector<std::string> options;  // option labels in index order; empty when continuous

  bool isChoice() const { return !options.empty(); }
};

}  // namespace tavrin
