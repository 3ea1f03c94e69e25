#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "ofx_core.h"

namespace tavrin::host {

// Failures the host produces on purpose, to see how the plug-in copes. Set them up before the
// plug-in runs; they are read, never changed, while it does.
struct Faults {
  // Suites fetchSuite answers with null, by name.
  std::set<std::string, std::less<>> withheldSuites;
  // Property setters answer this status, without setting, for these property names.
  std::map<std::string, OfxStatus, std::less<>> setterStatus;

  bool withholds(std::string_view suite) const { return withheldSuites.contains(suite); }

  std::optional<OfxStatus> setterFault(std::string_view property) const {
    const auto found = setterStatus.find(property);
    if (found == setterStatus.end()) {
      return std::nullopt;
    }
    return found->second;
  }
};

}  // namespace tavrin::host
