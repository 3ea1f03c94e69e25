#include "foundation/large_blocks.h"

#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace foundation {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

#if defined(__linux__)

namespace {

std::size_t roundedUp(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

// Mapped directly, so that freeing gives the pages back at once: the C library keeps freed
// blocks of this size for later ones, and a render's buffers then pile up across renders.
void* allocateLargeBlock(std::size_t bytes) {
  const std::size_t size = roundedUp(bytes);
  if (size < bytes || size > SIZE_MAX - kHugePage) throw std::bad_alloc();
  void* mapped =
      ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
  if (aligned > start) ::munmap(mapped, aligned - start);
  if (const std::size_t tail = start + size + kHugePage - (aligned + size); tail > 0) {
    ::munmap(reinterpret_cast<void*>(aligned + size), tail);
  }
  void* block = reinterpret_cast<void*>(aligned);
  ::madvise(block, size, MADV_HUGEPAGE);  // advice only: small pages work the same
  return block;
}

void freeLargeBlock(void* block, std::size_t bytes) noexcept { ::munmap(block, roundedUp(bytes)); }

#else

void* allocateLargeBlock(std::size_t bytes) {
  return ::operator new (bytes, std::align_val_t{kHugePage});
}

void freeLargeBlock(void* block, std::size_t) noexcept {
  ::operator delete (block, std::align_val_t{kHugePage});
}

#endif

}  // namespace foundation
