/*
 * Keeps named, typed values in a map and serves them two ways: suite operations that answer with
 * an OfxStatus, and host accessors such as put and integer that throw. The suite's setters and
 * getters first go through typedValues, which looks up the name and checks the type, and then
 * check the index or count. The host accessors rely on the private find, which takes no lock
 * itself. The mutex is not recursive, so a method holding it must not call another that locks.
 */
#include "property_set.h"

#include <stdexcept>
#include <type_traits>
#include <utility>

namespace tavrin::host {
namespace {

// The stored vector for each value type the suite passes.
template <class T>
struct Stored;
template <>
struct Stored<int> {
  using Vector = Ints;
};
template <>
struct Stored<double> {
  using Vector = Doubles;
};
template <>
struct Stored<void*> {
  using Vector = Pointers;
};
template <>
struct Stored<const char*> {
  using Vector = Strings;
};
template <>
struct Stored<char*> {
  using Vector = Strings;
};

template <class T>
constexpr bool isString = std::is_same_v<T, const char*> || std::is_same_v<T, char*>;

// Only a null string is refused, since assigning it to a std::string is undefined; a null void* is
// an ordinary value to store.
template <class T>
bool isNull(T value) {
  if constexpr (isString<T>) {
    return value == nullptr;
  } else {
    return false;
  }
}

std::size_t size(const Values& values) {
  return std::visit([](const auto& vector) { return vector.size(); }, values);
}

// The entry `name` of `properties` and its values if they are a Vector. The status refuses an
// unknown name (kOfxStatErrUnknown), values of another type or `refused` ones (kOfxStatErrValue).
template <class Vector, class Properties>
auto typedValues(Properties& properties, std::string_view name, bool refused) {
  using Property = std::remove_reference_t<decltype((properties.begin()->second))>;
  using Found = std::conditional_t<std::is_const_v<Property>, const Vector, Vector>;
  // Both pointers are null for an unknown name, and vector is null for another type, so callers
  // test status before using either. Found is const when the map is, which keeps read from
  // changing values.
  struct Typed {
    OfxStatus status;
    Property* property;
    Found* vector;
  };
  const auto found = properties.find(name);
  if (found == properties.end()) {
    return Typed{kOfxStatErrUnknown, nullptr, nullptr};
  }
  Found* vector = std::get_if<Vector>(&found->second.values);
  const OfxStatus status = vector == nullptr || refused ? kOfxStatErrValue : kOfxStatOK;
  return Typed{status, &found->second, vector};
}

}  // namespace

PropertySet::PropertySet(Host& host) : Object(objectKind), host_(&host) {}

PropertySet::PropertySet(Host& host, const std::vector<PropertySpec>& specs) : PropertySet(host) {
  declare(specs);
}

void PropertySet::declare(const PropertySpec& declared) {
  // A dimension of 0 accepts any number of defaults, even none; dimension 2 with one default
  // throws before the map is touched.
  if (declared.dimension < 0 ||
      (declared.dimension > 0 &&
       size(declared.defaults) != static_cast<std::size_t>(declared.dimension))) {
    throw std::logic_error("property " + declared.name + ": defaults do not match its dimension");
  }
  const std::lock_guard lock(mutex_);
  properties_.insert_or_assign(
      declared.name, Property{declared.dimension, declared.defaults, declared.defaults});
}

void PropertySet::declare(const std::vector<PropertySpec>& specs) {
  // Each call locks on its own, so a spec that throws leaves the ones before it declared.
  for (const PropertySpec& declared : specs) {
    declare(declared);
  }
}

void PropertySet::forget(std::string_view name) {
  const std::lock_guard lock(mutex_);
  if (const auto found = properties_.find(name); found != properties_.end()) {
    properties_.erase(found);
  }
}

void PropertySet::copyValues(const PropertySet& source) {
  // Locking the same mutex twice below would be undefined, and copying a set onto itself changes
  // nothing.
  if (&source == this) {
    return;
  }
  // Taking both mutexes in one scoped_lock avoids a deadlock when two threads copy in opposite
  // directions.
  const std::scoped_lock lock(mutex_, source.mutex_);
  for (auto& [name, property] : properties_) {
    const auto found = source.properties_.find(name);
    // A property of the same name but another type keeps its own values; defaults and written are
    // not copied in either case.
    if (found != source.properties_.end() &&
        found->second.values.index() == property.values.index()) {
      property.values = found->second.values;
    }
  }
}

template <class T>
OfxStatus PropertySet::set(std::string_view name, int index, T value) {
  using Vector = typename Stored<T>::Vector;
  const std::lock_guard lock(mutex_);
  const auto [status, property, vector] = typedValues<Vector>(properties_, name, isNull(value));
  if (status != kOfxStatOK) {
    return status;
  }
  if (index < 0 || (property->dimension > 0 && index >= property->dimension)) {
    return kOfxStatErrBadIndex;
  }
  // With dimension 0 and one value stored, setting index 3 grows the vector to four; indices 1 and
  // 2 become 0, null or an empty string, depending on the type.
  if (static_cast<std::size_t>(index) >= vector->size()) {
    vector->resize(static_cast<std::size_t>(index) + 1);
  }
  (*vector)[static_cast<std::size_t>(index)] = value;
  property->written = true;
  return kOfxStatOK;
}

template <class T>
OfxStatus PropertySet::setN(std::string_view name, int count, const T* values) {
  using Vector = typename Stored<T>::Vector;
  const std::lock_guard lock(mutex_);
  // A null array is refused here only for a positive count, so a count of 0 may come with null.
  const auto [status, property, vector] =
      typedValues<Vector>(properties_, name, count > 0 && values == nullptr);
  if (status != kOfxStatOK) {
    return status;
  }
  if (count < 0 || (property->dimension > 0 && count > property->dimension)) {
    return kOfxStatErrBadIndex;
  }
  // All elements are checked before the first write, so a null string in the middle leaves the
  // property as it was.
  for (int i = 0; i < count; ++i) {
    if (isNull(values[i])) {
      return kOfxStatErrValue;
    }
  }
  // A variable dimension ends up with exactly count values, so 0 empties it. A fixed one is not
  // resized: with dimension 4 and count 2, values 2 and 3 stay.
  if (property->dimension == 0) {
    vector->resize(static_cast<std::size_t>(count));
  }
  for (int i = 0; i < count; ++i) {
    (*vector)[static_cast<std::size_t>(i)] = values[i];
  }
  property->written = true;
  return kOfxStatOK;
}

template <class T>
OfxStatus PropertySet::get(std::string_view name, int index, T* value) const {
  return read(name, index, 1, value);
}

template <class T>
OfxStatus PropertySet::getN(std::string_view name, int count, T* values) const {
  return read(name, 0, count, values);
}

template <class T>
OfxStatus PropertySet::read(std::string_view name, int first, int count, T* values) const {
  using Vector = typename Stored<T>::Vector;
  const std::lock_guard lock(mutex_);
  const auto [status, property, vector] = typedValues<Vector>(properties_, name, values == nullptr);
  if (status != kOfxStatOK) {
    return status;
  }
  // The limit is the number of values stored now, so reading never grows a property: with three
  // values, index 3 needs 3 + 1 = 4 and is refused. Negatives are tested first because the casts
  // would make them huge.
  if (first < 0 || count < 0 ||
      static_cast<std::size_t>(first) + static_cast<std::size_t>(count) > vector->size()) {
    return kOfxStatErrBadIndex;
  }
  for (int i = 0; i < count; ++i) {
    const auto& stored = (*vector)[static_cast<std::size_t>(first + i)];
    if constexpr (isString<T>) {
      // The plug-in only reads it; the suite's signature is not const.
      values[i] = const_cast<char*>(stored.c_str());
    } else {
      values[i] = stored;
    }
  }
  return kOfxStatOK;
}

OfxStatus PropertySet::reset(std::string_view name) {
  const std::lock_guard lock(mutex_);
  const auto found = properties_.find(name);
  if (found == properties_.end()) {
    return kOfxStatErrUnknown;
  }
  found->second.values = found->second.defaults;
  found->second.written = false;
  return kOfxStatOK;
}

// Reports how many values are stored now, not the declared dimension: a variable property holding
// three values answers 3.
OfxStatus PropertySet::dimension(std::string_view name, int* count) const {
  const std::lock_guard lock(mutex_);
  const auto found = properties_.find(name);
  if (found == properties_.end()) {
    return kOfxStatErrUnknown;
  }
  if (count == nullptr) {
    return kOfxStatErrValue;
  }
  *count = static_cast<int>(size(found->second.values));
  return kOfxStatOK;
}

bool PropertySet::has(std::string_view name) const {
  const std::lock_guard lock(mutex_);
  return properties_.find(name) != properties_.end();
}

// Call with the mutex held, and keep holding it while using the result: the reference points into
// the map, where another thread could change or erase the entry.
const PropertySet::Property& PropertySet::find(std::string_view name) const {
  const auto found = properties_.find(name);
  if (found == properties_.end()) {
    throw std::out_of_range("no property " + std::string(name));
  }
  return found->second;
}

PropertySet::Property& PropertySet::find(std::string_view name) {
  // as_const selects the const overload; without it this would call itself. Casting const away is
  // sound because the object is not const here.
  return const_cast<Property&>(std::as_const(*this).find(name));
}

bool PropertySet::written(std::string_view name) const {
  const std::lock_guard lock(mutex_);
  return find(name).written;
}

Values PropertySet::values(std::string_view name) const {
  const std::lock_guard lock(mutex_);
  return find(name).values;
}

void PropertySet::put(std::string_view name, Values values) {
  const std::lock_guard lock(mutex_);
  Property& property = find(name);
  if (values.index() != property.values.index() ||
      (property.dimension > 0 && size(values) != static_cast<std::size_t>(property.dimension))) {
    throw std::invalid_argument("values of another type or size for " + std::string(name));
  }
  property.values = std::move(values);
  property.written = true;
}

namespace {

// The plain auto return copies the element out, which matters because the callers pass a temporary
// Values that dies with their return statement. A wrong type throws from std::get.
template <class Vector>
auto element(const Values& values, std::string_view name, int index) {
  const auto& vector = std::get<Vector>(values);
  if (index < 0 || static_cast<std::size_t>(index) >= vector.size()) {
    throw std::out_of_range("no index " + std::to_string(index) + " in " + std::string(name));
  }
  return vector[static_cast<std::size_t>(index)];
}

}  // namespace

int PropertySet::integer(std::string_view name, int index) const {
  return element<Ints>(values(name), name, index);
}

double PropertySet::real(std::string_view name, int index) const {
  return element<Doubles>(values(name), name, index);
}

std::string PropertySet::string(std::string_view name, int index) const {
  return element<Strings>(values(name), name, index);
}

void* PropertySet::pointer(std::string_view name, int index) const {
  return element<Pointers>(values(name), name, index);
}

int PropertySet::count(std::string_view name) const {
  return static_cast<int>(size(values(name)));
}

std::vector<std::string> PropertySet::names() const {
  const std::lock_guard lock(mutex_);
  std::vector<std::string> result;
  for (const auto& entry : properties_) {
    result.push_back(entry.first);
  }
  return result;
}

// The member templates are defined in this file, so other files can link only to the types listed
// here. Another T needs a Stored specialisation and its own lines.
template OfxStatus PropertySet::set(std::string_view, int, int);
template OfxStatus PropertySet::set(std::string_view, int, double);
template OfxStatus PropertySet::set(std::string_view, int, void*);
template OfxStatus PropertySet::set(std::string_view, int, const char*);
template OfxStatus PropertySet::setN(std::string_view, int, const int*);
template OfxStatus PropertySet::setN(std::string_view, int, const double*);
template OfxStatus PropertySet::setN(std::string_view, int, void* const*);
template OfxStatus PropertySet::setN(std::string_view, int, const char* const*);
template OfxStatus PropertySet::get(std::string_view, int, int*) const;
template OfxStatus PropertySet::get(std::string_view, int, double*) const;
template OfxStatus PropertySet::get(std::string_view, int, void**) const;
template OfxStatus PropertySet::get(std::string_view, int, char**) const;
template OfxStatus PropertySet::getN(std::string_view, int, int*) const;
template OfxStatus PropertySet::getN(std::string_view, int, double*) const;
template OfxStatus PropertySet::getN(std::string_view, int, void**) const;
template OfxStatus PropertySet::getN(std::string_view, int, char**) const;

}  // namespace tavrin::host
