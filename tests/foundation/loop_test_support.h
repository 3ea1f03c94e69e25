#pragma once

#include <chrono>
#include <cstdint>
#include <cstddef>
#include <exception>
#include <functional>
#include <thread>
#include <utility>

#include "foundation/bounded_parallel.h"
#include "foundation/slot_pool.h"

namespace foundation::test {

// Sets the process-wide pool for one test and restores it afterwards, so that loops
// claim a known number of slots whatever the machine.
class PoolOverride {
 public:
  explicit PoolOverride(std::uint32_t slots)
      : saved_(bounded_parallel_detail::available().exchange(slots)) {}
  ~PoolOverride() { bounded_parallel_detail::available().store(saved_); }
  PoolOverride(const PoolOverride&) = delete;
  PoolOverride& operator=(const PoolOverride&) = delete;

 private:
  std::uint32_t saved_;
};

inline std::uint32_t poolNow() { return bounded_parallel_detail::available().load(); }

// Spins until condition() holds; false after a timeout that only a broken loop reaches.
template <class Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  return true;
}

// The workers' thread-start seam: starts threads until `startable` run, then throws `refusal` for
// every further one.
struct RefusingStart {
  int startable;
  std::exception_ptr refusal;
  int starts = 0;

  template <class Work>
  std::jthread operator()(Work&& work) {
    if (starts == startable) std::rethrow_exception(refusal);
    ++starts;
    return std::jthread(std::forward<Work>(work));
  }
};

// The loop's state as its body sees it, so that a body can wait for a failure to be recorded.
using ObservedContext = bounded_parallel_detail::Context<std::function<void(std::size_t)>>;

// Runs a parallel loop on fifteen fresh workers with body(item, context), as boundedParallel
// runs one after its first poll.
template <class Poll, class Body>
void observedParallel(std::uint64_t count, std::uint64_t grain, Poll& poll, Body& body) {
  const ObservedContext* loop = nullptr;
  std::function<void(std::size_t)> run = [&](std::size_t item) { body(item, *loop); };
  ObservedContext context(run, count, grain);
  loop = &context;
  bounded_parallel_detail::Workers workers;
  bounded_parallel_detail::Slots slots(bounded_parallel_detail::maxWorkers);
  bounded_parallel_detail::StartThread start;
  bounded_parallel_detail::runParallel(context, poll, slots, workers, start);
}

// An exception type whose identity survives the trip through the loop.
struct Marker {
  int id;
};

}  // namespace foundation::test
