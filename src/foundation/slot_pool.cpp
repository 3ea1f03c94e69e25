/*
 * Meters extra loop threads through one process-wide atomic counter: a claim subtracts slots from
 * it, and giveBack or the destructor adds back what is still held.
 */
#include "foundation/slot_pool.h"

#include <algorithm>

#include "foundation/processors.h"

namespace foundation::bounded_parallel_detail {

std::atomic<std::uint32_t>& available() {
  static std::atomic<std::uint32_t> slots{slotsFor(usableProcessors())};
  return slots;
}

Slots::Slots(std::uint32_t wanted) noexcept {
  if (wanted == 0) return;
  auto& pool = available();
  std::uint32_t current = pool.load();
  while (current != 0) {
    const std::uint32_t take = std::min(current, wanted);
    // A failed exchange reloads current, so take is worked out afresh; 3 free and 5 wanted gives
    // 3.
    if (pool.compare_exchange_weak(current, current - take)) {
      held_ = take;
      return;
    }
  }
}

void Slots::giveBack(std::uint32_t count) noexcept {
  const std::uint32_t returned = std::min(count, held_);
  if (returned == 0) return;
  held_ -= returned;
  available().fetch_add(returned);
}

Slots::~Slots() {
  if (held_ != 0) available().fetch_add(held_);
}

}  // namespace foundation::bounded_parallel_detail
