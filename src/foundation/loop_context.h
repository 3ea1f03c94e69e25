#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <utility>

namespace foundation::bounded_parallel_detail {

// The state one parallel loop shares among its participants; lives on the caller's stack.
template <class Body>
struct Context {
  Context(Body& loopBody, std::uint64_t itemCount, std::uint64_t itemsPerChunk)
      : body(&loopBody),
        count(itemCount),
        grain(itemsPerChunk),
        chunks(itemCount == 0 ? 0 : (itemCount - 1) / itemsPerChunk + 1) {}

  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  Body* body;
  std::uint64_t count;
  std::uint64_t grain;  // at least 1
  std::uint64_t chunks;
  std::atomic<std::uint64_t> next{0};  // the next chunk to hand out
  std::atomic<bool> failed{false};     // set once, never cleared
  std::mutex mutex;                    // guards error and the setting of failed
  std::exception_ptr error;            // the first exception of the loop

  bool hasFailed() const noexcept { return failed.load(std::memory_order_acquire); }

  // Runs the items [begin, end) here; stops at the first failure, which it records.
  void execute(std::uint64_t begin, std::uint64_t end) noexcept {
    for (std::uint64_t item = begin; item < end; ++item) {
      if (hasFailed()) return;
      try {
        (*body)(static_cast<std::size_t>(item));
      } catch (...) {
        fail();
        return;
      }
    }
  }

  void executeChunk(std::uint64_t chunk) noexcept {
    const std::uint64_t begin = chunk * grain;
    execute(begin, begin + std::min(count - begin, grain));
  }

  // Records the exception being handled unless one is already recorded; later ones are dropped.
  void fail() noexcept { record(std::current_exception()); }

  void record(std::exception_ptr exception) noexcept {
    const std::lock_guard lock(mutex);
    if (!error) error = std::move(exception);
    failed.store(true, std::memory_order_release);
  }

  void rethrowError() {
    std::exception_ptr first;
    {
      const std::lock_guard lock(mutex);
      first = error;
    }
    if (first) std::rethrow_exception(first);
  }
};

}  // namespace foundation::bounded_parallel_detail
