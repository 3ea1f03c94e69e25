#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "foundation/loop_context.h"
#include "foundation/slot_pool.h"
#include "foundation/workers.h"

namespace foundation {

namespace bounded_parallel_detail {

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

// A worker's share of a loop.
template <class Body>
void workOn(void* context) noexcept {
  work(*static_cast<Context<Body>*>(context));
}

// The caller and one borrowed worker per held slot; slots no worker took go back to the pool
// at once, and with no worker at all the caller runs the loop alone. Polls while workers run
// are recorded like a body's exception and rethrown once every worker has left the loop;
// only the last poll propagates directly.
template <class Body, class Poll, class Start>
void runParallel(Context<Body>& context, Poll& poll, Slots& slots, Workers& workers,
                 Start& start) {
  Finished finished;
  const Lent lent = workers.lend(Task{&workOn<Body>, &context, &finished}, slots.held(), start);
  if (lent.error) context.record(lent.error);
  const std::uint32_t started = lent.workers;
  slots.giveBack(slots.held() - started);
  if (started == 0 && !context.hasFailed()) {
    runSingleThreaded(context, poll);
    return;
  }
  workAndPoll(context, poll, std::uint64_t{started} + 1);
  while (!finished.awaitSlice(started)) {
    if (!context.hasFailed()) pollOrFail(context, poll);
  }
  context.rethrowError();
  poll();
}

}  // namespace bounded_parallel_detail

// Runs body(i) for i in [0, count) in chunks of `grain` consecutive items on the calling
// thread and on as many of the process's parked workers as the pool of slots lends (at most
// 15 busy at once, process-wide).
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
    detail::runParallel(context, poll, slots, detail::workers(), start);
  }
}

}  // namespace foundation
