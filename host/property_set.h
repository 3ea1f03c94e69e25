#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "object.h"
#include "ofx_core.h"

namespace tavrin::host {

class Host;

using Ints = std::vector<int>;
using Doubles = std::vector<double>;
using Strings = std::vector<std::string>;
using Pointers = std::vector<void*>;

// The values of one property; the alternative is the property's type.
using Values = std::variant<Ints, Doubles, Strings, Pointers>;

// One property a set knows: its name, its dimension (0: any number of values) and its
// default values, which also fix its type.
struct PropertySpec {
  std::string name;
  int dimension;
  Values defaults;
};

// A typed property set as the property suite sees it. Only declared properties exist: any other
// name is answered kOfxStatErrUnknown. Values keep their type; a value of another type is
// kOfxStatErrValue, an index outside the dimension kOfxStatErrBadIndex. A property of variable
// dimension grows to take any index set. Thread-safe; a string handed out stays valid until its
// property is next set.
class PropertySet : public Object {
 public:
  static constexpr ObjectKind objectKind = ObjectKind::propertySet;

  explicit PropertySet(Host& host);
  PropertySet(Host& host, const std::vector<PropertySpec>& specs);

  Host& host() const { return *host_; }
  OfxPropertySetHandle handle() { return toHandle<OfxPropertySetHandle>(*this); }

  // Declares a property (or redeclares it, resetting it to its defaults).
  void declare(const PropertySpec& declared);
  void declare(const std::vector<PropertySpec>& specs);
  // Removes a property: the suite then answers kOfxStatErrUnknown for it, as a host that does
  // not know it does. Nothing happens for a name the set does not know.
  void forget(std::string_view name);
  // Copies the values of every property both sets know.
  void copyValues(const PropertySet& source);

  // The suite's operations, answering as the suite does. T is int, double, void*, and
  // const char* to set a string or char* to get one.
  template <class T>
  OfxStatus set(std::string_view name, int index, T value);
  template <class T>
  OfxStatus setN(std::string_view name, int count, const T* values);
  template <class T>
  OfxStatus get(std::string_view name, int index, T* value) const;
  template <class T>
  OfxStatus getN(std::string_view name, int count, T* values) const;
  OfxStatus reset(std::string_view name);
  OfxStatus dimension(std::string_view name, int* count) const;

  // For the host's own use and for tests: whole values, bypassing the suite.
  bool has(std::string_view name) const;
  // Whether a suite setter (or put) has written the property since it was declared.
  bool written(std::string_view name) const;
  // The values; throws std::out_of_range for an unknown name.
  Values values(std::string_view name) const;
  void put(std::string_view name, Values values);
  // One value; throws std::out_of_range for an unknown name or index, std::bad_variant_access
  // for another type.
  int integer(std::string_view name, int index = 0) const;
  double real(std::string_view name, int index = 0) const;
  std::string string(std::string_view name, int index = 0) const;
  void* pointer(std::string_view name, int index = 0) const;
  int count(std::string_view name) const;
  // Names of every declared property, sorted.
  std::vector<std::string> names() const;

 private:
  struct Property {
    int dimension;
    Values defaults;
    Values values;
    bool written = false;
  };
  using Map = std::map<std::string, Property, std::less<>>;

  const Property& find(std::string_view name) const;
  Property& find(std::string_view name);
  template <class T>
  OfxStatus read(std::string_view name, int first, int count, T* values) const;

  Host* host_;
  mutable std::mutex mutex_;
  Map properties_;
};

}  // namespace tavrin::host
