/*
 * Tests the threads that help a loop's caller: how they are started, reused by later loops, capped
 * across concurrent callers and joined at shutdown. Most tests run loops whose items block until
 * enough threads hold one, which forces every lent worker to show itself, and record the helpers'
 * identities for comparison afterwards. Some use a local set of workers, others the process-wide
 * one that boundedParallel uses, whose count can include threads left by earlier loops.
 */
#include "foundation/workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/bounded_parallel.h"
#include "loop_test_support.h"
#include "support/start_line.h"
#include "support/system_threads.h"

namespace foundation::bounded_parallel_detail {
namespace {

using test::poolNow;
using test::PoolOverride;
using test::RefusingStart;
using test::waitUntil;

// The threads other than the caller that ran items of the loops, by id and by system id.
struct Helpers {
  std::mutex mutex;
  std::set<std::thread::id> ids;  // guarded by mutex
  std::set<tavrin::test::SystemThreadId> tids;  // guarded by mutex

  // Called from loop bodies on several threads at once. The caller is filtered out and repeats
  // collapse in the sets, so their sizes count distinct helpers; the tests read them without the
  // lock once the loops are over.
  void note(std::thread::id caller) {
    if (std::this_thread::get_id() == caller) return;
    const std::lock_guard lock(mutex);
    ids.insert(std::this_thread::get_id());
    tids.insert(tavrin::test::currentSystemThread());
  }
};

// A loop of `chunks` single-item chunks whose first items wait until `participants` threads
// hold one, so that every lent worker is seen.
template <class Start>
void runHeld(Workers& workers, Start& start, std::uint32_t slotsWanted, std::uint32_t participants,
             Helpers& helpers) {
  const auto caller = std::this_thread::get_id();
  std::atomic<std::uint32_t> arrived{0};
  std::vector<std::atomic<int>> runs(64);
  auto body = [&](std::size_t item) {
    helpers.note(caller);
    // A thread waiting in one item cannot take another, so the first `participants` items need
    // that many different threads. The wait has a timeout, so a missing worker fails the test
    // instead of hanging it.
    if (item < participants) {
      ++arrived;
      EXPECT_TRUE(waitUntil([&] { return arrived.load() >= participants; }));
    }
    ++runs[item];
  };
  auto poll = [] {};
  Context context(body, runs.size(), 1);
  Slots slots(slotsWanted);
  runParallel(context, poll, slots, workers, start);
  for (const auto& n : runs) EXPECT_EQ(n.load(), 1);
}

TEST(Workers, LaterLoopsReuseTheParkedWorkersAndStartOnlyWhatIsMissing) {
  struct Case {
    std::uint32_t wanted;
    int startsAfter;  // threads started so far
  };
  // One set across the rows: a loop starts only the workers no earlier loop left parked.
  const Case cases[] = {{3, 3}, {3, 3}, {1, 3}, {5, 5}, {2, 5}, {15, 15}, {15, 15}};
  const PoolOverride pool(15);
  Workers workers;
  // The limit of 100 is far above the 15 starts expected, so the null refusal is never thrown and
  // the object serves as a counter.
  RefusingStart start{100, nullptr};
  std::set<std::thread::id> everySeen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted);
    Helpers helpers;
    // The caller runs items too, hence one participant more than the workers wanted.
    runHeld(workers, start, c.wanted, c.wanted + 1, helpers);
    EXPECT_EQ(helpers.ids.size(), c.wanted);
    // With 3 workers parked, the row that wants 5 starts two more, and the next, wanting 2, starts
    // none.
    EXPECT_EQ(start.starts, c.startsAfter);
    EXPECT_EQ(workers.running(), static_cast<std::uint32_t>(c.startsAfter));
    everySeen.insert(helpers.ids.begin(), helpers.ids.end());
    // Equality here shows that reused workers are the same threads: a replaced one would add a new
    // id.
    EXPECT_EQ(everySeen.size(), static_cast<std::size_t>(c.startsAfter));
    EXPECT_EQ(poolNow(), 15U);
  }
}

TEST(Workers, EightConcurrentCallersNeverHaveMoreThanFifteenWorkers) {
  const PoolOverride pool(15);
  constexpr int callers = 8;
  constexpr int loopsEach = 40;
  Helpers helpers;
  std::atomic<int> busy{0};
  std::atomic<int> mostBusy{0};
  std::atomic<int> wrongRuns{0};
  // Until some worker has run an item, callers hold their items (boundedly), so that a loaded
  // machine cannot let the callers finish every loop alone.
  std::atomic<bool> helped{false};
  // One deadline for all callers: if no worker ever helps, they stop holding their items and the
  // check for at least one helper fails.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  {
    tavrin::test::StartLine go(callers);
    std::vector<std::jthread> hosts;
    for (int h = 0; h < callers; ++h) {
      hosts.emplace_back([&] {
        go.arriveAndWait();
        const auto caller = std::this_thread::get_id();
        for (int loop = 0; loop < loopsEach; ++loop) {
          std::vector<std::atomic<int>> runs(48);
          boundedParallel(
              runs.size(), 1, [] {},
              [&](std::size_t item) {
                helpers.note(caller);
                if (std::this_thread::get_id() != caller) {
                  const int now = ++busy;
                  int seen = mostBusy.load();
                  while (now > seen && !mostBusy.compare_exchange_weak(seen, now)) {
                  }
                  // Staying busy for a moment makes workers overlap, so that an excess over 15
                  // would show in the maximum.
                  std::this_thread::sleep_for(std::chrono::microseconds(20));
                  --busy;
                  helped = true;
                } else {
                  while (!helped && std::chrono::steady_clock::now() < giveUp)
                    std::this_thread::yield();
                }
                ++runs[item];
              });
          for (const auto& n : runs) wrongRuns += n.load() == 1 ? 0 : 1;
        }
      });
    }
  }
  EXPECT_EQ(wrongRuns.load(), 0);
  EXPECT_GE(helpers.ids.size(), 1U);
  // The ids are gathered over all 320 loops, so this also limits how many different threads ever
  // helped, not just how many at once.
  EXPECT_LE(helpers.ids.size(), 15U);
  EXPECT_LE(mostBusy.load(), 15);
  EXPECT_LE(workers().running(), 15U);
  EXPECT_EQ(poolNow(), 15U);
}

TEST(Workers, ShutdownJoinsTheWorkersAndALaterLoopStartsThemAgain) {
  const PoolOverride pool(4);
  StartThread start;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Helpers helpers;
    runHeld(workers(), start, 4, 5, helpers);
    EXPECT_EQ(helpers.tids.size(), 4U);
    // At least, not exactly: the process-wide workers may include some that earlier tests left
    // parked.
    EXPECT_GE(workers().running(), 4U);
    // The second call finds no workers left and must simply return.
    for (int twice = 0; twice < 2; ++twice) shutdownWorkers();
    EXPECT_EQ(workers().running(), 0U);
    // Asks about each thread by its system id, independently of the count that the workers keep
    // themselves.
    for (const auto tid : helpers.tids) EXPECT_TRUE(tavrin::test::threadGone(tid)) << tid;
  }
  Workers neverStarted;
  neverStarted.shutdown();
  EXPECT_EQ(neverStarted.running(), 0U);
}

TEST(Workers, ShutdownWaitsForTheLoopItsWorkersAreOn) {
  const PoolOverride pool(3);
  Workers workers;
  StartThread start;
  std::atomic<bool> release{false};
  std::atomic<int> held{0};
  std::atomic<bool> shutDown{false};
  std::vector<std::atomic<int>> runs(32);
  // Declared after all it captures, so that if the assertion below returns early, the thread is
  // joined before those objects are destroyed.
  std::jthread loop([&] {
    auto body = [&](std::size_t item) {
      // Three workers and the calling thread make four, each held in one of the first four items.
      if (item < 4) {
        ++held;
        EXPECT_TRUE(waitUntil([&] { return release.load(); }));
      }
      ++runs[item];
    };
    auto poll = [] {};
    Context context(body, runs.size(), 1);
    Slots slots(3);
    runParallel(context, poll, slots, workers, start);
  });
  // Shutdown must not begin until all three workers are inside the loop, or it could finish
  // without having anything to wait for.
  ASSERT_TRUE(waitUntil([&] { return held.load() == 4; }));
  std::jthread stopper([&] {
    workers.shutdown();
    shutDown = true;
  });
  // Gives a shutdown that fails to wait the time to return. A stopper that is slow to start cannot
  // make the next check fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(shutDown.load());
  release = true;
  loop.join();
  stopper.join();
  for (const auto& n : runs) EXPECT_EQ(n.load(), 1);
  EXPECT_EQ(workers.running(), 0U);
}

}  // namespace
}  // namespace foundation::bounded_parallel_detail
