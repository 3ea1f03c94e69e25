#include "foundation/processors.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <cstddef>
#include <cstdlib>
#include <thread>
#include <vector>

#include "foundation/bounded_parallel.h"

namespace foundation::bounded_parallel_detail {
namespace {

TEST(Processors, OneExtraThreadPerUsableProcessorBeyondTheCallerAndAtMostFifteen) {
  struct Case {
    unsigned processors;
    std::uint32_t slots;
  };
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{15, 14}, Case{16, 15},
                       Case{17, 15}, Case{256, 15}}) {
    EXPECT_EQ(slotsFor(c.processors), c.slots) << c.processors;
  }
}

// The processors of the first `count` in this thread's mask, or an empty set when it has fewer.
cpu_set_t firstAllowed(int count) {
  cpu_set_t all;
  cpu_set_t some;
  CPU_ZERO(&some);
  if (sched_getaffinity(0, sizeof(all), &all) != 0) return some;
  int taken = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &some);
      ++taken;
    }
  }
  if (taken < count) CPU_ZERO(&some);
  return some;
}

TEST(Processors, TheAffinityMaskCountsNotTheMachine) {
  for (const int pinned : {1, 2, 3}) {
    SCOPED_TRACE(pinned);
    const cpu_set_t mask = firstAllowed(pinned);
    if (CPU_COUNT(&mask) == 0) continue;  // a machine with fewer processors
    unsigned seen = 0;
    std::thread([&] {
      if (sched_setaffinity(0, sizeof(mask), &mask) == 0) seen = usableProcessors();
    }).join();
    EXPECT_EQ(seen, static_cast<unsigned>(pinned));
  }
  EXPECT_LE(usableProcessors(), std::max(std::thread::hardware_concurrency(), 1U));
}

// A process pinned to one processor before its first loop: no slots, the caller alone.
int pinnedProcessLoop() {
  const cpu_set_t one = firstAllowed(1);
  if (sched_setaffinity(0, sizeof(one), &one) != 0) return 2;
  const auto caller = std::this_thread::get_id();
  bool alone = true;
  std::vector<int> runs(256);
  boundedParallel(
      runs.size(), 1, [] {},
      [&](std::size_t item) {
        if (std::this_thread::get_id() != caller) alone = false;
        ++runs[item];
      });
  for (const int n : runs) {
    if (n != 1) return 3;
  }
  return alone && available().load() == 0 && workers().running() == 0 ? 0 : 4;
}

TEST(Processors, AProcessPinnedToOneProcessorRunsEveryLoopOnItsCaller) {
  // A fresh process, so that the pool is sized under the pinned mask.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(pinnedProcessLoop()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace foundation::bounded_parallel_detail
