#include "foundation/large_blocks.h"

#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace foundation {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

void* allocateLargeBlock(std::size_t bytes) {
  void* block = ::operator new(bytes, std::align_val_t{kHugePage});
#if defined(__linux__)
  // Advice only: where the kernel keeps small pages the block works the same.
  ::madvise(block, bytes / kHugePage * kHugePage, MADV_HUGEPAGE);
#endif
  return block;
}

void freeLargeBlock(void* block, std::size_t) noexcept { ::operator delete(block, std::align_val_t{kHugePage}); }

}  // namespace foundation
