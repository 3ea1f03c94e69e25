#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "foundation/slot_pool.h"

namespace foundation {

// Joins the process's worker threads once they have finished the loops they work on; a later
// loop starts them again. Safe when none was ever started, and more than once. Not to be
// called from a loop's body.
void shutdownWorkers() noexcept;

namespace bounded_parallel_detail {

// How long the caller waits for workers between two polls.
inline constexpr std::chrono::milliseconds waitSlice{2};

// Workers that have stopped working on one loop, counted under a mutex the caller waits on.
class Finished {
 public:
  void arrive() {
    const std::lock_guard lock(mutex_);
    ++finished_;
    signal_.notify_all();
  }

  // True once `started` workers have arrived; false when a slice ends before that.
  bool awaitSlice(std::uint32_t started) {
    std::unique_lock lock(mutex_);
    const auto deadline = std::chrono::steady_clock::now() + waitSlice;
    return signal_.wait_until(lock, deadline, [&] { return finished_ >= started; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable signal_;
  std::uint32_t finished_ = 0;
};

// One loop's share for a worker: run(state) once, then arrive at `finished`.
struct Task {
  void (*run)(void*) noexcept;
  void* state;
  Finished* finished;
};

// What a loop got from the workers: how many took its task, and the failure that stopped
// the starting of further ones, if it was not the system refusing a thread.
struct Lent {
  std::uint32_t workers = 0;
  std::exception_ptr error;
};

// The seam through which new workers are started.
struct StartThread {
  template <class Work>
  std::jthread operator()(Work&& work) const {
    return std::jthread(std::forward<Work>(work));
  }
};

// A set of at most maxWorkers threads, started when a loop finds none parked and parked
// between loops. A worker is parked again before it arrives at its loop's `finished`, so a
// loop that has seen all its workers arrive has given every one of them back: with the slots
// held back until then, no more workers are ever busy than slots are lent.
class Workers {
 public:
  Workers() = default;
  ~Workers();
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // Hands `task` to up to `wanted` workers, parked ones first, then new ones started through
  // `start` while fewer than maxWorkers run. A thread the system refuses (no memory, no
  // thread left under the process's limits) only means fewer workers.
  template <class Start>
  Lent lend(const Task& task, std::uint32_t wanted, Start& start) {
    Lent lent;
    const std::lock_guard lock(mutex_);
    if (stopping_) return lent;
    for (std::uint32_t seat = 0; seat < running_ && lent.workers < wanted; ++seat) {
      if (!seats_[seat].busy) {
        assign(seat, task);
        ++lent.workers;
      }
    }
    for (; lent.workers < wanted && running_ < maxWorkers; ++lent.workers, ++running_) {
      const std::uint32_t seat = running_;
      assign(seat, task);
      try {
        threads_[seat] = start([this, seat] { serve(seat); });
      } catch (const std::system_error&) {
        seats_[seat].busy = false;
        break;
      } catch (const std::bad_alloc&) {
        seats_[seat].busy = false;
        break;
      } catch (...) {
        seats_[seat].busy = false;
        lent.error = std::current_exception();
        break;
      }
    }
    return lent;
  }

  // Lets every worker finish its task, then joins them all.
  void shutdown() noexcept;

  // Threads started and not yet joined.
  std::uint32_t running() const;

 private:
  struct Seat {
    Task task{};
    bool busy = false;
    std::condition_variable wake;
  };

  void assign(std::uint32_t seat, const Task& task) {
    seats_[seat].task = task;
    seats_[seat].busy = true;
    seats_[seat].wake.notify_one();
  }

  void serve(std::uint32_t seat) noexcept;

  mutable std::mutex mutex_;  // guards everything below but the threads while stopping
  std::array<Seat, maxWorkers> seats_;
  std::array<std::jthread, maxWorkers> threads_;
  std::uint32_t running_ = 0;
  bool stopping_ = false;
  std::mutex shutdownMutex_;  // one shutdown at a time
};

// The process's workers, shared by every loop.
Workers& workers();

}  // namespace bounded_parallel_detail
}  // namespace foundation
