#pragma once

#include <atomic>
#include <cstdint>

namespace foundation::bounded_parallel_detail {

// Extra threads one loop may run beside its caller; the pool never holds more.
inline constexpr std::uint32_t maxWorkers = 15;

// The process-wide count of extra threads that may still be busy, initially
// min(usable processors - 1, 15). Changed only by compare-and-swap and atomic add.
std::atomic<std::uint32_t>& available();

// A scoped claim of up to `wanted` slots from the pool, returned on destruction.
class Slots {
 public:
  explicit Slots(std::uint32_t wanted) noexcept;
  ~Slots();
  Slots(const Slots&) = delete;
  Slots& operator=(const Slots&) = delete;

  std::uint32_t held() const noexcept { return held_; }

  // Returns up to `count` of the held slots to the pool before the claim ends.
  void giveBack(std::uint32_t count) noexcept;

 private:
  std::uint32_t held_ = 0;
};

}  // namespace foundation::bounded_parallel_detail
