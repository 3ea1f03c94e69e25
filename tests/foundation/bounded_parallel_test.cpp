#include "foundation/bounded_parallel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "loop_test_support.h"

namespace foundation {
namespace {

using test::Marker;
using test::ObservedContext;
using test::observedParallel;
using test::poolNow;
using test::PoolOverride;
using test::RefusingStart;
using test::waitUntil;

// Counts an item as ended however it leaves the body.
struct EndOfItem {
  std::atomic<int>& ended;
  ~EndOfItem() { ++ended; }
};

constexpr long pollEvent = -1;

TEST(BoundedParallel, AloneTheCallerPollsBeforeEachChunkAndOnceAtEachEnd) {
  struct Case {
    std::uint64_t count;
    std::uint64_t grain;
    std::uint32_t pool;
    std::vector<long> events;  // items in order, pollEvent for a poll
  };
  const long p = pollEvent;
  const std::vector<Case> cases = {
      {0, 4, 15, {p}},
      {3, 4, 15, {p, p, 0, 1, 2, p}},
      {4, 4, 15, {p, p, 0, 1, 2, 3, p}},
      {10, 4, 0, {p, p, 0, 1, 2, 3, p, 4, 5, 6, 7, p, 8, 9, p}},
  };
  const auto caller = std::this_thread::get_id();
  for (const Case& c : cases) {
    const PoolOverride pool(c.pool);
    std::vector<long> events;
    std::atomic<bool> offCaller{false};
    std::atomic<bool> slotsClaimed{false};
    boundedParallel(
        c.count, c.grain, [&] { events.push_back(pollEvent); },
        [&](std::size_t item) {
          if (std::this_thread::get_id() != caller) offCaller = true;
          if (poolNow() != c.pool) slotsClaimed = true;
          events.push_back(static_cast<long>(item));
        });
    EXPECT_EQ(events, c.events) << "count " << c.count;
    EXPECT_FALSE(offCaller);
    EXPECT_FALSE(slotsClaimed);
    EXPECT_EQ(poolNow(), c.pool);
  }
}

TEST(BoundedParallel, SixteenParticipantsShareAPollBudgetOfFourOverSixtyFourChunks) {
  const PoolOverride pool(15);
  constexpr std::uint64_t grain = 4;
  constexpr std::uint64_t count = 64 * grain;
  const auto caller = std::this_thread::get_id();

  std::mutex mutex;
  std::set<std::thread::id> participants;                       // guarded by mutex
  std::vector<std::pair<std::uint64_t, int>> pollsBeforeChunk;  // the caller's own chunks
  std::atomic<int> polls{0};
  std::atomic<std::uint64_t> itemsDone{0};
  std::atomic<std::uint64_t> itemsDoneAtLastPoll{0};
  std::atomic<bool> pollOffCaller{false};
  std::atomic<std::uint32_t> poolWhileRunning{99};

  const auto poll = [&] {
    if (std::this_thread::get_id() != caller) pollOffCaller = true;
    ++polls;
    itemsDoneAtLastPoll = itemsDone.load();
  };
  const auto body = [&](std::size_t item) {
    const auto self = std::this_thread::get_id();
    bool firstItemHere = false;
    {
      const std::lock_guard lock(mutex);
      firstItemHere = participants.insert(self).second;
    }
    // Every participant holds its first chunk until all sixteen have one.
    if (firstItemHere) {
      EXPECT_TRUE(waitUntil([&] {
        const std::lock_guard lock(mutex);
        return participants.size() == 16;
      }));
    }
    if (self == caller && item % grain == 0)
      pollsBeforeChunk.emplace_back(item / grain, polls.load());
    poolWhileRunning = poolNow();
    ++itemsDone;
  };
  boundedParallel(count, grain, poll, body);

  EXPECT_EQ(participants.size(), 16U);
  EXPECT_EQ(poolWhileRunning.load(), 0U);
  EXPECT_EQ(poolNow(), 15U);
  EXPECT_FALSE(pollOffCaller);
  ASSERT_FALSE(pollsBeforeChunk.empty());
  for (const auto& [chunk, pollsSoFar] : pollsBeforeChunk) {
    // The first poll of the loop, then one per sixteen chunks handed out, four at most.
    EXPECT_EQ(pollsSoFar, 1 + static_cast<int>(std::min<std::uint64_t>(chunk / 16 + 1, 4)))
        << chunk;
  }
  EXPECT_GE(polls.load(), 6);
  EXPECT_EQ(itemsDoneAtLastPoll.load(), count);
}

TEST(BoundedParallel, TheCallerKeepsPollingWhileItWaitsForABusyWorker) {
  const PoolOverride pool(1);
  const auto caller = std::this_thread::get_id();
  std::atomic<int> polls{0};
  std::atomic<bool> workerStarted{false};
  boundedParallel(
      8, 4, [&] { ++polls; },
      [&](std::size_t) {
        if (std::this_thread::get_id() == caller) {
          EXPECT_TRUE(waitUntil([&] { return workerStarted.load(); }));
        } else if (!workerStarted.exchange(true)) {
          // Released only by polls made while the caller waits: first, budget, three waits.
          EXPECT_TRUE(waitUntil([&] { return polls.load() >= 5; }));
        }
      });
  EXPECT_GE(polls.load(), 6);
}

TEST(BoundedParallel, AConcurrentLoopFindsThePoolEmptyAndRunsOnItsCallerAlone) {
  const PoolOverride pool(15);
  std::atomic<bool> firstRunning{false};
  std::atomic<bool> release{false};
  std::vector<std::atomic<int>> firstRuns(64);
  std::jthread firstCaller([&] {
    boundedParallel(
        64, 1, [] {},
        [&](std::size_t item) {
          firstRunning = true;
          EXPECT_TRUE(waitUntil([&] { return release.load(); }));
          ++firstRuns[item];
        });
  });
  EXPECT_TRUE(waitUntil([&] { return firstRunning.load(); }));
  EXPECT_EQ(poolNow(), 0U);

  const auto caller = std::this_thread::get_id();
  std::vector<std::atomic<int>> secondRuns(64);
  std::atomic<bool> offCaller{false};
  boundedParallel(
      64, 4, [] {},
      [&](std::size_t item) {
        if (std::this_thread::get_id() != caller) offCaller = true;
        ++secondRuns[item];
      });
  EXPECT_FALSE(offCaller);

  release = true;
  firstCaller.join();
  for (std::size_t item = 0; item < 64; ++item) {
    EXPECT_EQ(firstRuns[item].load(), 1) << item;
    EXPECT_EQ(secondRuns[item].load(), 1) << item;
  }
  EXPECT_EQ(poolNow(), 15U);
}

// Items wait for the loop to record its failure, not for a time, before they leave.
TEST(BoundedParallel, AThrowingItemStopsEveryParticipantAndTheFirstExceptionReachesTheCaller) {
  const PoolOverride pool(15);
  std::atomic<bool> secondStarted{false};
  std::atomic<int> started{0};
  std::atomic<int> ended{0};
  auto poll = [] {};
  auto body = [&](std::size_t item, const ObservedContext& loop) {
    ++started;
    const EndOfItem end{ended};
    if (item == 0) {
      EXPECT_TRUE(waitUntil([&] { return secondStarted.load(); }));
      throw Marker{1};
    }
    if (item == 8) {
      secondStarted = true;
      EXPECT_TRUE(waitUntil([&] { return loop.hasFailed(); }));
      throw Marker{2};
    }
    EXPECT_TRUE(waitUntil([&] { return loop.hasFailed(); }));
  };
  try {
    observedParallel(1024, 4, poll, body);
    ADD_FAILURE() << "no exception";
  } catch (const Marker& marker) {
    EXPECT_EQ(marker.id, 1);
    EXPECT_EQ(started.load(), ended.load());
  }
  // Only the item each of the sixteen participants held when the first one threw: none
  // takes another once the loop has failed.
  EXPECT_LE(started.load(), 16);
  EXPECT_EQ(poolNow(), 15U);
}

TEST(BoundedParallel, APollThatThrowsWhileWorkersRunIsRethrownAfterTheJoin) {
  const PoolOverride pool(15);
  const auto caller = std::this_thread::get_id();
  std::atomic<int> polls{0};
  std::atomic<int> started{0};
  std::atomic<int> ended{0};
  std::atomic<bool> workerBusy{false};
  auto poll = [&] {
    if (++polls == 1) {
      EXPECT_TRUE(waitUntil([&] { return workerBusy.load(); }));
      throw Marker{7};
    }
  };
  auto body = [&](std::size_t, const ObservedContext& loop) {
    ++started;
    const EndOfItem end{ended};
    if (std::this_thread::get_id() != caller) workerBusy = true;
    EXPECT_TRUE(waitUntil([&] { return loop.hasFailed(); }));
  };
  try {
    observedParallel(1024, 4, poll, body);
    ADD_FAILURE() << "no exception";
  } catch (const Marker& marker) {
    EXPECT_EQ(marker.id, 7);
    EXPECT_EQ(started.load(), ended.load());
  }
  // No poll while draining and no last poll; only the workers' current items ran.
  EXPECT_EQ(polls.load(), 1);
  EXPECT_LE(started.load(), 15);
  EXPECT_EQ(poolNow(), 15U);
}

TEST(BoundedParallel, EveryItemRunsExactlyOnce) {
  struct Case {
    std::uint64_t count;
    std::uint64_t grain;
    std::uint32_t pool;
  };
  const std::vector<Case> cases = {
      {1, 1, 15},      {5, 4, 15},    {64, 4, 15},  {1000, 4, 15}, {1001, 7, 3},
      {999, 1000, 15}, {2000, 1, 15}, {4096, 4, 0}, {9, 0, 15},  // a grain of 0 runs as 1
  };
  for (const Case& c : cases) {
    const PoolOverride pool(c.pool);
    std::vector<std::atomic<int>> runs(c.count);
    boundedParallel(
        c.count, c.grain, [] {}, [&](std::size_t item) { ++runs[item]; });
    const auto once =
        std::count_if(runs.begin(), runs.end(), [](const auto& n) { return n.load() == 1; });
    EXPECT_EQ(static_cast<std::uint64_t>(once), c.count) << c.count << " by " << c.grain;
    EXPECT_EQ(poolNow(), c.pool);
  }
}

struct RefusedStartCase {
  const char* name;
  std::exception_ptr refusal;
  int startable;  // of the four workers the loop holds slots for
};

// A thread the system refuses leaves the loop with the participants it has; the slots of the
// missing threads go back to the pool before the caller starts on its share.
TEST(BoundedParallel, AWorkerThatCannotStartLeavesTheLoopToTheOthers) {
  const auto exhausted = std::make_exception_ptr(
      std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)));
  const std::vector<RefusedStartCase> cases = {
      {"no thread starts", exhausted, 0},
      {"the third thread does not start", exhausted, 2},
      {"no memory for the second thread", std::make_exception_ptr(std::bad_alloc()), 1},
  };
  constexpr std::uint64_t count = 400;
  for (const RefusedStartCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PoolOverride pool(4);
    const std::size_t participants = static_cast<std::size_t>(c.startable) + 1;
    std::mutex mutex;
    std::set<std::thread::id> seen;  // guarded by mutex
    std::vector<std::atomic<int>> runs(count);
    std::vector<std::uint32_t> poolAtPolls;
    const auto body = [&](std::size_t item) {
      bool first = false;
      {
        const std::lock_guard lock(mutex);
        first = seen.insert(std::this_thread::get_id()).second;
      }
      // Each participant holds its first item until all of them have one.
      if (first) {
        EXPECT_TRUE(waitUntil([&] {
          const std::lock_guard lock(mutex);
          return seen.size() == participants;
        }));
      }
      ++runs[item];
    };
    auto poll = [&] { poolAtPolls.push_back(poolNow()); };
    bounded_parallel_detail::Context context(body, count, 4);
    {
      bounded_parallel_detail::Workers workers;
      bounded_parallel_detail::Slots slots(4);
      RefusingStart start{c.startable, c.refusal};
      bounded_parallel_detail::runParallel(context, poll, slots, workers, start);
      EXPECT_EQ(slots.held(), static_cast<std::uint32_t>(c.startable));
    }
    EXPECT_EQ(seen.size(), participants);
    EXPECT_EQ(std::ranges::count_if(runs, [](const auto& n) { return n.load() == 1; }), count);
    // The caller's poll budget is spread over the participants that run, plus the last poll.
    EXPECT_GE(poolAtPolls.size(), (count / 4 - 1) / participants + 2);
    EXPECT_EQ(std::ranges::count(poolAtPolls, 4U - static_cast<std::uint32_t>(c.startable)),
              static_cast<std::ptrdiff_t>(poolAtPolls.size()));
    EXPECT_EQ(poolNow(), 4U);
  }
}

// Any other failure to start a worker fails the loop once the started ones are joined.
TEST(BoundedParallel, AnUnexpectedFailureToStartAWorkerFailsTheLoop) {
  for (const int startable : {0, 2}) {
    SCOPED_TRACE(startable);
    std::atomic<int> started{0};
    std::atomic<int> ended{0};
    std::atomic<int> polls{0};
    std::function<void(std::size_t)> body;
    ObservedContext context(body, 400, 4);
    // Started workers hold their first item until the loop has recorded the refusal.
    body = [&](std::size_t) {
      ++started;
      const EndOfItem end{ended};
      EXPECT_TRUE(waitUntil([&] { return context.hasFailed(); }));
    };
    const PoolOverride pool(4);
    bounded_parallel_detail::Workers workers;
    bounded_parallel_detail::Slots slots(4);
    RefusingStart start{startable, std::make_exception_ptr(Marker{3})};
    auto poll = [&] { ++polls; };
    try {
      bounded_parallel_detail::runParallel(context, poll, slots, workers, start);
      ADD_FAILURE() << "no exception";
    } catch (const Marker& marker) {
      EXPECT_EQ(marker.id, 3);
      EXPECT_EQ(started.load(), ended.load());
    }
    EXPECT_LE(started.load(), startable);
    EXPECT_EQ(polls.load(), 0);
  }
}

}  // namespace
}  // namespace foundation
