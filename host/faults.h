#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "ofx_core.h"

namespace tavrin::host {

using StatusByName = std::map<std::string, OfxStatus, std::less<>>;

// The status chosen for `name`, if any.
inline std::optional<OfxStatus> fault(const StatusByName& statuses, std::string_view name) {
  const auto found = statuses.find(name);
  if (found == statuses.end()) {
    return std::nullopt;
  }
  return found->second;
}

// Failures the host produces on purpose, to see how the plug-in copes. Set them up before the
// plug-in runs; they are read, never changed, while it does.
struct Faults {
  // Suites fetchSuite answers with null, by name.
  std::set<std::string, std::less<>> withheldSuites;
  // Property setters answer this status, without setting, for these property names.
  StatusByName setterStatus;
  // paramSetValue and paramSetValueAtTime answer this status, without setting, for these
  // parameter names.
  StatusByName paramSetStatus;
  // Reads of these parameters (values and keyframe counts) answer this status.
  StatusByName paramGetStatus;
  // paramEditBegin and paramEditEnd answer this status without acting.
  std::optional<OfxStatus> editBeginStatus;
  std::optional<OfxStatus> editEndStatus;
  // clipGetImage answers this status for these clip names, without an image; kOfxStatOK
  // stands for a host that reports success and hands out no image.
  StatusByName imageFetchStatus;
  // abort answers 0 to this many queries (counted by the Host), then 1 to every later one.
  std::optional<int> abortAfter;
  // abort also answers 1 whenever this returns true; it is called on the querying thread.
  std::function<bool()> abortWhen;

  bool withholds(std::string_view suite) const { return withheldSuites.contains(suite); }

  std::optional<OfxStatus> setterFault(std::string_view property) const {
    return fault(setterStatus, property);
  }
  std::optional<OfxStatus> paramSetFault(std::string_view param) const {
    return fault(paramSetStatus, param);
  }
  std::optional<OfxStatus> paramGetFault(std::string_view param) const {
    return fault(paramGetStatus, param);
  }
  std::optional<OfxStatus> imageFetchFault(std::string_view clip) const {
    return fault(imageFetchStatus, clip);
  }
};

}  // namespace tavrin::host
