#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/large_blocks.h"

namespace foundation {

// Elements that are plain bytes: trivially copyable and destructible, so that storage from
// the allocator holds them as it is (a new one's value is whatever the memory held).
template <class T>
concept PlainBytes = std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>;

// std::allocator, but a container's resize leaves new elements of plain-bytes types unset:
// frame-sized buffers that are written whole are not zeroed first, on one thread and in fresh
// pages, for nothing. Large blocks come from allocateLargeBlock.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };

  UninitialisedAllocator() = default;
  template <class U>
  explicit UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    if (n * sizeof(T) < kLargeBlockBytes) return std::allocator<T>::allocate(n);
    return static_cast<T*>(allocateLargeBlock(n * sizeof(T)));
  }
  void deallocate(T* block, std::size_t n) noexcept {
    if (n * sizeof(T) < kLargeBlockBytes) return std::allocator<T>::deallocate(block, n);
    freeLargeBlock(block, n * sizeof(T));
  }

  template <class U>
  void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
    if constexpr (!PlainBytes<U>) ::new (static_cast<void*>(at)) U();
  }
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

// A vector whose resize leaves new plain elements unset.
template <class T>
using UnsetVector = std::vector<T, UninitialisedAllocator<T>>;

}  // namespace foundation
