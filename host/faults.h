#pragma once

#include <functional>
#include <map>
#include <new>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ofx_core.h"

namespace tavrin::host {

template <class Value>
using ByName = std::map<std::string, Value, std::less<>>;
using StatusByName = ByName<OfxStatus>;

// The value chosen for `name`, if any.
template <class Value>
std::optional<Value> fault(const ByName<Value>& chosen, std::string_view name) {
  const auto found = chosen.find(name);
  if (found == chosen.end()) {
    return std::nullopt;
  }
  return found->second;
}

// An exception a host callback raises inside, which must not reach the plug-in.
enum class Thrown { badAlloc, runtimeError };

[[noreturn]] inline void raise(Thrown thrown) {
  if (thrown == Thrown::badAlloc) {
    throw std::bad_alloc();
  }
  throw std::runtime_error("injected host failure");
}

// Failures the host produces on purpose, to see how the plug-in copes. Set them up before the
// plug-in runs; they are read, never changed, while it does.
struct Faults {
  // Suites fetchSuite answers with null, by name.
  std::set<std::string, std::less<>> withheldSuites;
  // The newest version of the message suite fetchSuite gives; 1 offers version 1 only.
  int newestMessageSuite = 2;
  // Property setters answer this status, without setting, for these property names.
  StatusByName setterStatus;
  // Property getters answer this status, without reading, for these property names.
  StatusByName getterStatus;
  // paramSetValue and paramSetValueAtTime answer this status, without setting, for these
  // parameter names.
  StatusByName paramSetStatus;
  // Reads of these parameters (values and keyframe counts) answer this status.
  StatusByName paramGetStatus;
  // Reads of these choice parameters answer this option, even one outside their options.
  ByName<int> choiceAnswers;
  // paramEditBegin and paramEditEnd answer this status without acting.
  std::optional<OfxStatus> editBeginStatus;
  std::optional<OfxStatus> editEndStatus;
  // clipGetImage answers this status for these clip names, without an image; kOfxStatOK
  // stands for a host that reports success and hands out no image.
  StatusByName imageFetchStatus;
  // clipGetImage throws this inside for these clip names, before lending anything.
  ByName<Thrown> imageFetchThrows;
  // abort answers 0 to this many queries (counted by the Host), then 1 to every later one.
  std::optional<int> abortAfter;
  // abort also answers 1 whenever this returns true; it is called on the querying thread.
  std::function<bool()> abortWhen;

  bool withholds(std::string_view suite) const { return withheldSuites.contains(suite); }

  std::optional<OfxStatus> setterFault(std::string_view property) const {
    return fault(setterStatus, property);
  }
  std::optional<OfxStatus> getterFault(std::string_view property) const {
    return fault(getterStatus, property);
  }
  std::optional<OfxStatus> paramSetFault(std::string_view param) const {
    return fault(paramSetStatus, param);
  }
  std::optional<OfxStatus> paramGetFault(std::string_view param) const {
    return fault(paramGetStatus, param);
  }
  std::optional<int> choiceAnswer(std::string_view param) const {
    return fault(choiceAnswers, param);
  }
  std::optional<OfxStatus> imageFetchFault(std::string_view clip) const {
    return fault(imageFetchStatus, clip);
  }
  std::optional<Thrown> imageFetchThrow(std::string_view clip) const {
    return fault(imageFetchThrows, clip);
  }
};

}  // namespace tavrin::host
