/*
 * Holds a parameter's value and its keyframes, and answers reads and writes from both the test and
 * the plug-in. Without keys the single value_ counts; once there is a key, reads come from the
 * keys alone. The public calls take the parameter set's lock, then use accepts, at, steppedAt and
 * store, which take none themselves and rely on the caller holding it. A parameter with an empty
 * value_, such as a descriptor, refuses reads and writes.
 */
#include "param.h"

#include <iterator>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "param_set.h"
#include "property_schema.h"

namespace tavrin::host {
namespace {

// The value a new instance of `descriptor` starts with; none for types without one here.
std::optional<ParamValue> initialValue(const std::string& type, const PropertySet& descriptor) {
  if (type == kOfxParamTypeDouble) {
    return descriptor.real(kOfxParamPropDefault);
  }
  if (type == kOfxParamTypeInteger || type == kOfxParamTypeBoolean ||
      type == kOfxParamTypeChoice) {
    return descriptor.integer(kOfxParamPropDefault);
  }
  if (type == kOfxParamTypeString) {
    return descriptor.string(kOfxParamPropDefault);
  }
  return std::nullopt;
}

// Only doubles blend; other types hold the earlier key. From 1.0 at time 0 to 3.0 at time 10, time
// 4 gives t = 0.4 and 1.8. The two times come from neighbouring map keys, so they differ and the
// division is never by zero.
ParamValue between(const ParamValue& before, OfxTime beforeTime, const ParamValue& after,
                   OfxTime afterTime, OfxTime time) {
  if (const double* from = std::get_if<double>(&before)) {
    const double to = std::get<double>(after);
    const double t = (time - beforeTime) / (afterTime - beforeTime);
    return *from + (to - *from) * t;
  }
  return before;
}

}  // namespace

Param::Param(ParamSet& set, Host& host, std::string type, std::string name,
             const std::vector<PropertySpec>& specs)
    : Object(objectKind),
      set_(&set),
      type_(std::move(type)),
      name_(std::move(name)),
      properties_(host, specs) {
  properties_.put(kOfxPropName, Strings{name_});
  properties_.put(kOfxParamPropType, Strings{type_});
  properties_.put(kOfxParamPropScriptName, Strings{name_});
}

// The type must be one paramDescriptorProperties knows, since its result is dereferenced
// unchecked. The instance type is put after the copy so that copied values cannot replace it, and
// the starting value is read from the copied default.
Param::Param(ParamSet& set, Host& host, const Param& descriptor)
    : Param(set, host, descriptor.type_, descriptor.name_,
            *paramDescriptorProperties(descriptor.type_)) {
  properties_.copyValues(descriptor.properties_);
  properties_.put(kOfxPropType, Strings{kOfxTypeParameterInstance});
  value_ = initialValue(type_, properties_);
}

ParamValue Param::value() const { return valueAt(set_->time()); }

ParamValue Param::valueAt(OfxTime time) const {
  ParamValue value;
  if (read(time, &value) != kOfxStatOK) {
    throw std::logic_error("parameter " + name_ + " holds no value");
  }
  return value;
}

// Unlike write, this throws on a refused value and records nothing in the set.
void Param::setValue(ParamValue value) {
  const auto lock = set_->lock();
  if (const OfxStatus status = accepts(value); status != kOfxStatOK) {
    throw std::invalid_argument("parameter " + name_ + " does not take that value");
  }
  store(std::nullopt, value);
}

void Param::setKey(OfxTime time, ParamValue value) {
  const auto lock = set_->lock();
  if (const OfxStatus status = accepts(value); status != kOfxStatOK) {
    throw std::invalid_argument("parameter " + name_ + " does not take that value");
  }
  store(time, value);
}

std::map<OfxTime, ParamValue> Param::keys() const {
  const auto lock = set_->lock();
  return keys_;
}

std::size_t Param::keyCount() const {
  const auto lock = set_->lock();
  return keys_.size();
}

OfxStatus Param::read(std::optional<OfxTime> time, ParamValue* value) const {
  const auto lock = set_->lock();
  if (!value_) {
    return kOfxStatErrBadHandle;
  }
  *value = at(time.value_or(set_->time_));
  return kOfxStatOK;
}

OfxStatus Param::write(std::optional<OfxTime> key, const ParamValue& value) {
  const auto lock = set_->lock();
  if (const OfxStatus status = accepts(value); status != kOfxStatOK) {
    return status;
  }
  // store may turn a write without a key into a keyed one, so the record carries the time it
  // returns, not the one asked for.
  const std::optional<OfxTime> keyed = store(key, value);
  set_->record({name_, value, keyed}, properties_.integer(kOfxParamPropCanUndo) != 0);
  return kOfxStatOK;
}

OfxStatus Param::countKeys(unsigned int* count) const {
  const auto lock = set_->lock();
  if (!value_) {
    return kOfxStatErrBadHandle;
  }
  *count = static_cast<unsigned int>(keys_.size());
  return kOfxStatOK;
}

// Lends the stored text itself, not a copy, so the pointer holds only until that string is
// overwritten or destroyed. This is why it uses steppedAt, which returns a reference; the result
// of at would be gone on return.
OfxStatus Param::handOut(std::optional<OfxTime> time, const char** text) const {
  const auto lock = set_->lock();
  if (!value_) {
    return kOfxStatErrBadHandle;
  }
  *text = std::get<std::string>(steppedAt(time.value_or(set_->time_))).c_str();
  return kOfxStatOK;
}

std::size_t Param::valuesHeld() const {
  const auto lock = set_->lock();
  // Once keys exist, value_ is hidden behind them and not counted.
  return keys_.empty() ? (value_ ? 1 : 0) : keys_.size();
}

OfxStatus Param::accepts(const ParamValue& value) const {
  if (!value_) {
    return kOfxStatErrBadHandle;
  }
  // The value held now fixes the type for good, which lets `between` assume both keys hold the
  // same alternative. A choice must also name an existing option: with three, 0 to 2.
  if (value.index() != value_->index()) {
    return kOfxStatErrValue;
  }
  if (type_ == kOfxParamTypeChoice) {
    const int option = std::get<int>(value);
    if (option < 0 || option >= properties_.count(kOfxParamPropChoiceOption)) {
      return kOfxStatErrValue;
    }
  }
  return kOfxStatOK;
}

ParamValue Param::at(OfxTime time) const {
  if (keys_.empty()) {
    return *value_;
  }
  // The first key at or after `time`. Outside the keyed range the nearest end key holds, with no
  // extrapolation.
  const auto after = keys_.lower_bound(time);
  if (after == keys_.begin()) {
    return after->second;
  }
  if (after == keys_.end()) {
    return std::prev(after)->second;
  }
  if (after->first == time) {
    return after->second;
  }
  const auto before = std::prev(after);
  return between(before->second, before->first, after->second, after->first, time);
}

const ParamValue& Param::steppedAt(OfxTime time) const {
  if (keys_.empty()) {
    return *value_;
  }
  // The first key strictly after `time`, so the one before it is in force, including a key exactly
  // at `time`. With keys at 0 and 10, time 4 gives the key at 0, time 10 the key at 10, and time
  // -1 the first key.
  const auto after = keys_.upper_bound(time);
  return after == keys_.begin() ? after->second : std::prev(after)->second;
}

// Returns the time of the key written, or nothing when value_ itself was replaced. With keys at 0
// and 10 and the set at time 5, a write without a key adds one at 5, because a change to value_
// would not show.
std::optional<OfxTime> Param::store(std::optional<OfxTime> key, const ParamValue& value) {
  if (!key && keys_.empty()) {
    value_ = value;
    return std::nullopt;
  }
  const OfxTime time = key.value_or(set_->time_);
  keys_.insert_or_assign(time, value);
  return time;
}

}  // namespace tavrin::host
