/*
 * Keeps the parameters of one effect and groups the values written to them into undo steps. A set
 * is filled through define, one parameter at a time, or by building instances from a descriptor's
 * set. Writes arrive in record, which counts them and files the undoable ones in the newest step.
 * One mutex guards the time, the edit flag, the history and the write count.
 */
#include "param_set.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "property_schema.h"

namespace tavrin::host {

ParamSet::ParamSet(Host& host) : Object(objectKind), host_(&host), properties_(host) {}

ParamSet::ParamSet(Host& host, const ParamSet& descriptor) : ParamSet(host) {
  for (const auto& param : descriptor.params_) {
    // The new parameter belongs to this set, not the descriptor's. The set's own properties, time
    // and history are not taken over.
    params_.push_back(std::make_unique<Param>(*this, host, *param));
  }
}

OfxStatus ParamSet::define(std::string_view type, std::string_view name, Param** defined) {
  // The name is checked first, so a taken name with an unknown type answers kOfxStatErrExists. An
  // RGBA parameter passes isParamType but has no specs, so it ends as kOfxStatErrUnsupported.
  if (find(name) != nullptr) {
    return kOfxStatErrExists;
  }
  if (!isParamType(type)) {
    return kOfxStatErrUnknown;
  }
  const std::vector<PropertySpec>* specs = paramDescriptorProperties(type);
  if (specs == nullptr) {
    return kOfxStatErrUnsupported;
  }
  // Each parameter has its own allocation, so pointers and handles to it survive the growth of the
  // vector.
  params_.push_back(
      std::make_unique<Param>(*this, *host_, std::string(type), std::string(name), *specs));
  *defined = params_.back().get();
  return kOfxStatOK;
}

Param* ParamSet::find(std::string_view name) const {
  for (const auto& param : params_) {
    if (param->name() == name) {
      return param.get();
    }
  }
  return nullptr;
}

Param& ParamSet::at(std::string_view name) const {
  Param* param = find(name);
  if (param == nullptr) {
    throw std::out_of_range("no parameter " + std::string(name));
  }
  return *param;
}

OfxTime ParamSet::time() const {
  const auto locked = lock();
  return time_;
}

void ParamSet::setTime(OfxTime time) {
  const auto locked = lock();
  time_ = time;
}

OfxStatus ParamSet::editBegin(std::string label) {
  const auto locked = lock();
  if (editing_) {
    return kOfxStatFailed;
  }
  editing_ = true;
  // The step is added at once, so a block without writes still takes a place in the history.
  beginStep({std::move(label), true, {}});
  return kOfxStatOK;
}

OfxStatus ParamSet::editEnd() {
  const auto locked = lock();
  if (!editing_) {
    return kOfxStatFailed;
  }
  editing_ = false;
  return kOfxStatOK;
}

bool ParamSet::editing() const {
  const auto locked = lock();
  return editing_;
}

std::vector<UndoStep> ParamSet::undoSteps() const {
  const auto locked = lock();
  return {steps_.begin(), steps_.end()};
}

void ParamSet::clearUndoSteps() {
  const auto locked = lock();
  steps_.clear();
}

std::size_t ParamSet::writesMade() const {
  const auto locked = lock();
  return writesMade_;
}

void ParamSet::record(ParamWrite write, bool undoable) {
  // The caller holds the mutex, which is not recursive, so locking it here would deadlock.
  ++writesMade_;
  if (!undoable) {
    return;
  }
  if (!editing_) {
    beginStep({"", false, {}});
  }
  steps_.back().writes.push_back(std::move(write));
}

void ParamSet::beginStep(UndoStep step) {
  steps_.push_back(std::move(step));
  // With a depth of 100, adding the 101st step drops the oldest.
  if (steps_.size() > undoDepth) {
    steps_.pop_front();
  }
}

}  // namespace tavrin::host
