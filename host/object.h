#pragma once

#include <cstdint>

namespace tavrin::host {

// What a handle given to the plug-in stands for; checked on every way back in, so that a
// stale handle or one of the wrong kind is answered kOfxStatErrBadHandle instead of used.
enum class ObjectKind : std::uint32_t {
  destroyed = 0,
  propertySet = 0x7461'7001,
  paramSet,
  param,
  clip,
  effect,
};

// The base of every object whose address the host hands out as an OpenFX handle.
class Object {
 public:
  explicit Object(ObjectKind kind) : kind_(kind) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object() { kind_ = ObjectKind::destroyed; }

  ObjectKind kind() const { return kind_; }

 private:
  ObjectKind kind_;
};

// The OpenFX handle of an object, and the object of a handle (null when the handle is null,
// stale or of another kind). T names its kind as T::objectKind.
template <class Handle, class T>
Handle toHandle(T& object) {
  return reinterpret_cast<Handle>(static_cast<Object*>(&object));
}

template <class T, class Handle>
T* fromHandle(Handle handle) {
  if (handle == nullptr) {
    return nullptr;
  }
  auto* object = reinterpret_cast<Object*>(handle);
  return object->kind() == T::objectKind ? static_cast<T*>(object) : nullptr;
}

}  // namespace tavrin::host
