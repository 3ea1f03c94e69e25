#pragma once

#include <algorithm>
#include <cstdint>

#include "foundation/slot_pool.h"

namespace foundation::bounded_parallel_detail {

// The processors this process may run on: its affinity mask where the system reports one,
// otherwise the standard library's count of logical processors (0 when that is unknown).
unsigned usableProcessors() noexcept;

// Extra threads beside a caller on `processors` usable processors: one less, at most
// maxWorkers; none when the count is unknown.
constexpr std::uint32_t slotsFor(unsigned processors) noexcept {
  return processors == 0 ? 0U : std::min<std::uint32_t>(processors - 1, maxWorkers);
}

}  // namespace foundation::bounded_parallel_detail
