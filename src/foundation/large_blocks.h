#pragma once

#include <cstddef>

namespace foundation {

// Frame- and map-sized blocks: from this size up, memory is aligned to 2 MiB and, on Linux,
// mapped on its own and offered to the kernel for transparent huge pages, so that its first
// touch takes one page fault per 2 MiB instead of one per 4 KiB (many threads faulting one
// process's pages in contend for its locks), and freeing it returns it to the system.
// Allocation failure throws std::bad_alloc.
inline constexpr std::size_t kLargeBlockBytes = std::size_t{4} << 20;

void* allocateLargeBlock(std::size_t bytes);
void freeLargeBlock(void* block, std::size_t bytes) noexcept;

}  // namespace foundation
