#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "object.h"
#include "ofx_param.h"
#include "property_set.h"

namespace tavrin::host {

class ParamSet;

// The value of a parameter: double for double parameters; int for integer, boolean and choice
// parameters; text for string parameters. Other types hold no value here.
using ParamValue = std::variant<double, int, std::string>;

// One parameter: as the plug-in defined it on a descriptor, or its instance on an effect
// instance. An instance of a valued type starts at its descriptor's default and may carry
// keyframes; between keys a double is interpolated linearly and any other value steps (the
// value of the key before), and outside the keys the nearest key holds.
class Param : public Object {
 public:
  static constexpr ObjectKind objectKind = ObjectKind::param;

  Param(ParamSet& set, Host& host, std::string type, std::string name,
        const std::vector<PropertySpec>& specs);
  // The instance of a parameter descriptor: its type, name, properties and default value.
  Param(ParamSet& set, Host& host, const Param& descriptor);

  const std::string& type() const { return type_; }
  const std::string& name() const { return name_; }
  PropertySet& properties() { return properties_; }
  const PropertySet& properties() const { return properties_; }
  OfxParamHandle handle() { return toHandle<OfxParamHandle>(*this); }
  ParamSet& set() const { return *set_; }

  // Whether the parameter holds a value: an instance of a double, integer, boolean or choice.
  bool hasValue() const { return value_.has_value(); }

  // For tests and tools, unrecorded. These throw std::logic_error on a parameter without a
  // value and std::invalid_argument for a value the parameter does not take (another type, a
  // choice index outside its options).
  // The value at the set's current time, and at any time.
  ParamValue value() const;
  ParamValue valueAt(OfxTime time) const;
  // Sets the value as a user does: a parameter with keys gets a key at the current time.
  void setValue(ParamValue value);
  // Adds a key, or replaces the one at that time.
  void setKey(OfxTime time, ParamValue value);
  // The keys, by time.
  std::map<OfxTime, ParamValue> keys() const;
  std::size_t keyCount() const;

  // For the suite: kOfxStatErrBadHandle without a value, kOfxStatErrValue for a value the
  // parameter does not take. Writes are counted, and recorded in the set's undo history unless
  // the parameter says kOfxParamPropCanUndo 0; `key` is the time of the key to set, or none for
  // the value at the current time.
  OfxStatus read(std::optional<OfxTime> time, ParamValue* value) const;
  OfxStatus write(std::optional<OfxTime> key, const ParamValue& value);
  OfxStatus countKeys(unsigned int* count) const;
  // A string parameter's value as the suite hands it out: the text the parameter itself
  // holds at that time (its value, or the key that holds then), valid until the parameter is
  // next written. kOfxStatErrBadHandle without a value.
  OfxStatus handOut(std::optional<OfxTime> time, const char** text) const;
  // For tests: the values the parameter holds, the one value or one per key; what it hands
  // out adds none.
  std::size_t valuesHeld() const;

 private:
  OfxStatus accepts(const ParamValue& value) const;
  ParamValue at(OfxTime time) const;
  // The stored value that holds at `time` for a value that steps between keys.
  const ParamValue& steppedAt(OfxTime time) const;
  // Stores without recording; returns the key time written, if any.
  std::optional<OfxTime> store(std::optional<OfxTime> key, const ParamValue& value);

  ParamSet* set_;
  std::string type_;
  std::string name_;
  PropertySet properties_;
  std::optional<ParamValue> value_;  // the value while there are no keys
  std::map<OfxTime, ParamValue> keys_;
};

}  // namespace tavrin::host
