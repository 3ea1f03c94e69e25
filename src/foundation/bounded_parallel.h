#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

#include "foundation/loop_context.h"
#include "foundation/slot_pool.h"

namespace foundation {

namespace bounded_parallel_detail {

// How long the caller waits for workers between two polls.
inline constexpr std::chrono::milliseconds waitSlice{2};

// Workers that have stopped, counted under a mutex the caller waits on.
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

// The seam through which the parallel form starts its workers.
struct StartThread {
  template <class Work>
  std::jthread operator()(Work&& work) const {
    return std::jthread(std::forward<Work>(work));
  }
};

template <class Body, class Poll>
bool pollOrFail(Context<Body>& context, Poll& poll) noexcept {
  try {
    poll();
    return true;
  } catch (...) {
    context.fail();
    return false;
  }
}

template <class Body>
void work(Context<Body>& context) noexcept {
  while (!context.hasFailed()) {
    const std::uint64_t chunk = context.next.fetch_add(1, std::memory_order_relaxed);
    if (chunk >= context.chunks) return;
    context.executeChunk(chunk);
  }
}

// The caller alone: one poll before each chunk and one after the last; polls propagate.
template <class Body, class Poll>
void runSingleThreaded(Context<Body>& context, Poll& poll) {
  for (std::uint64_t begin = 0; begin < context.count;) {
    poll();
    const std::uint64_t end = begin + std::min(context.count - begin, context.grain);
    context.execute(begin, end);
    context.rethrowError();
    begin = end;
  }
  poll();
}

// The caller takes chunks like a worker and spends a budget of ceil(chunks / participants)
// polls in step with the chunks handed out across the whole loop.
template <class Body, class Poll>
void workAndPoll(Context<Body>& context, Poll& poll, std::uint64_t participants) noexcept {
  const std::uint64_t budget = (context.chunks - 1) / participants + 1;
  std::uint64_t pollsDone = 0;
  const auto pollUpTo = [&](std::uint64_t due) {
    for (; pollsDone < due; ++pollsDone) {
      if (context.hasFailed() || !pollOrFail(context, poll)) return false;
    }
    return !context.hasFailed();
  };
  while (!context.hasFailed()) {
    const std::uint64_t chunk = context.next.fetch_add(1, std::memory_order_relaxed);
    if (chunk >= context.chunks) break;
    if (!pollUpTo(std::min(chunk / participants + 1, budget))) return;
    context.executeChunk(chunk);
  }
  pollUpTo(budget);
}

// Starts up to `wanted` workers and returns how many run. A thread the system refuses
// (no memory, no thread left under the process's limits) only leaves the loop with fewer
// participants; any other failure to start one fails the loop.
template <class Body, class Start>
std::uint32_t startWorkers(Context<Body>& context, Finished& finished,
                           std::array<std::jthread, maxWorkers>& threads, std::uint32_t wanted,
                           Start& start) {
  std::uint32_t started = 0;
  for (; started < std::min(wanted, maxWorkers); ++started) {
    try {
      threads[started] = start([&context, &finished] {
        work(context);
        finished.arrive();
      });
    } catch (const std::system_error&) {
      break;
    } catch (const std::bad_alloc&) {
      break;
    } catch (...) {
      context.fail();
      break;
    }
  }
  return started;
}

// The caller and one extra thread per held slot; slots whose thread cannot start go back to
// the pool at once, and with no thread at all the caller runs the loop alone. Polls while
// workers run are recorded like a body's exception and rethrown after the join; only the
// last poll propagates directly.
template <class Body, class Poll, class Start>
void runParallel(Context<Body>& context, Poll& poll, Slots& slots, Start& start) {
  Finished finished;
  std::array<std::jthread, maxWorkers> threads;
  const std::uint32_t started = startWorkers(context, finished, threads, slots.held(), start);
  slots.giveBack(slots.held() - started);
  if (started == 0 && !context.hasFailed()) {
    runSingleThreaded(context, poll);
    return;
  }
  workAndPoll(context, poll, std::uint64_t{started} + 1);
  while (!finished.awaitSlice(started)) {
    if (!context.hasFailed()) pollOrFail(context, poll);
  }
  for (std::uint32_t i = 0; i < started; ++i) threads[i].join();
  context.rethrowError();
  poll();
}

}  // namespace bounded_parallel_detail

// Runs body(i) for i in [0, count) in chunks of `grain` consecutive items on the calling
// thread and on as many extra threads as the process-wide pool lends (at most 15).
// poll() runs only on the calling thread and cancels the loop by throwing; the first
// exception of poll or body reaches the caller once every worker has stopped.
template <class Poll, class Body>
void boundedParallel(std::uint64_t count, std::uint64_t grain, Poll&& poll, Body&& body) {
  namespace detail = bounded_parallel_detail;
  poll();
  if (count == 0) return;
  detail::Context<std::remove_reference_t<Body>> context(body, count,
                                                         std::max<std::uint64_t>(grain, 1));
  detail::Slots slots(
      static_cast<std::uint32_t>(std::min<std::uint64_t>(context.chunks - 1, detail::maxWorkers)));
  if (slots.held() == 0) {
    detail::runSingleThreaded(context, poll);
  } else {
    detail::StartThread start;
    detail::runParallel(context, poll, slots, start);
  }
}

}  // namespace foundation
