#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "object.h"
#include "ofx_param.h"
#include "param.h"
#include "property_set.h"

namespace tavrin::host {

// One value the plug-in wrote through the suite; `key` is the time of the key it set, if any.
struct ParamWrite {
  std::string param;
  ParamValue value;
  std::optional<OfxTime> key;

  bool operator==(const ParamWrite&) const = default;
};

// One step of the host's undo history: an edit block with its label and every write inside
// it, or a single write made outside any block (not a block, empty label).
struct UndoStep {
  std::string label;
  bool block = false;
  std::vector<ParamWrite> writes;
};

// The parameters of an effect, in the order they were defined, with the host's current time
// and the undo history of what the plug-in wrote, its latest `undoDepth` steps, as a host's
// undo stack keeps: a plug-in that writes on every frame does not grow it. Thread-safe.
class ParamSet : public Object {
 public:
  static constexpr ObjectKind objectKind = ObjectKind::paramSet;
  static constexpr std::size_t undoDepth = 100;

  explicit ParamSet(Host& host);
  // The instances of every parameter of a descriptor's set.
  ParamSet(Host& host, const ParamSet& descriptor);

  // Defines a parameter: kOfxStatErrExists for a name already taken, kOfxStatErrUnknown for a
  // type the standard does not have, kOfxStatErrUnsupported for one this host does not offer.
  OfxStatus define(std::string_view type, std::string_view name, Param** defined);

  // The parameter of that name, or null.
  Param* find(std::string_view name) const;
  // The parameter of that name; throws std::out_of_range when there is none.
  Param& at(std::string_view name) const;
  const std::vector<std::unique_ptr<Param>>& all() const { return params_; }

  PropertySet& properties() { return properties_; }
  OfxParamSetHandle handle() { return toHandle<OfxParamSetHandle>(*this); }

  // The time paramGetValue and paramSetValue act at.
  OfxTime time() const;
  void setTime(OfxTime time);

  // Edit blocks, for the suite: kOfxStatFailed for a block begun inside another or ended
  // without one.
  OfxStatus editBegin(std::string label);
  OfxStatus editEnd();
  // Whether an edit block is open.
  bool editing() const;
  // The undo history, oldest first; older steps beyond the depth are gone.
  std::vector<UndoStep> undoSteps() const;
  void clearUndoSteps();
  // How many values the plug-in wrote through the suite, undoable or not.
  std::size_t writesMade() const;

 private:
  friend class Param;

  std::unique_lock<std::mutex> lock() const { return std::unique_lock(mutex_); }
  // With the lock held. A write that cannot be undone is counted and kept off the history.
  void record(ParamWrite write, bool undoable);
  void beginStep(UndoStep step);

  Host* host_;
  PropertySet properties_;
  std::vector<std::unique_ptr<Param>> params_;
  mutable std::mutex mutex_;  // guards what follows and the values of every parameter
  OfxTime time_ = 0;
  bool editing_ = false;
  std::deque<UndoStep> steps_;
  std::size_t writesMade_ = 0;
};

}  // namespace tavrin::host
