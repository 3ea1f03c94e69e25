#include "foundation/processors.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <bit>
#else
#include <sched.h>
#endif

#include <cstddef>
#include <cstdlib>
#include <thread>
#include <vector>

#include "foundation/bounded_parallel.h"
#include "support/windows_api.h"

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

// The affinity the pool is sized by: the calling thread's on Linux, the process's on Windows.
#if defined(_WIN32)
using Mask = DWORD_PTR;

Mask allowed() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  return GetProcessAffinityMask(GetCurrentProcess(), &process, &system) != 0 ? process : 0;
}
int processorCount(Mask mask) { return std::popcount(static_cast<std::uint64_t>(mask)); }
bool pin(Mask mask) { return SetProcessAffinityMask(GetCurrentProcess(), mask) != 0; }

// The first `count` processors of the mask, or an empty mask when it has fewer.
Mask firstAllowed(int count) {
  const Mask all = allowed();
  Mask some = 0;
  int taken = 0;
  for (unsigned cpu = 0; cpu < 8 * sizeof(Mask) && taken < count; ++cpu) {
    if ((all >> cpu & 1) != 0) {
      some |= Mask{1} << cpu;
      ++taken;
    }
  }
  return taken < count ? 0 : some;
}

// The process's mask is put back when the test is done with it.
class PinnedForNow {
 public:
  PinnedForNow() : saved_(allowed()) {}
  ~PinnedForNow() { pin(saved_); }
  PinnedForNow(const PinnedForNow&) = delete;
  PinnedForNow& operator=(const PinnedForNow&) = delete;

 private:
  Mask saved_;
};
#else
using Mask = cpu_set_t;

int processorCount(const Mask& mask) { return CPU_COUNT(&mask); }
bool pin(const Mask& mask) { return sched_setaffinity(0, sizeof(mask), &mask) == 0; }

// The processors of the first `count` in this thread's mask, or an empty set when it has fewer.
Mask firstAllowed(int count) {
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

// Only the pinning thread's mask changes, and that thread ends with the test.
struct PinnedForNow {};
#endif

TEST(Processors, TheAffinityMaskCountsNotTheMachine) {
  for (const int pinned : {1, 2, 3}) {
    SCOPED_TRACE(pinned);
    const Mask mask = firstAllowed(pinned);
    if (processorCount(mask) == 0) continue;  // a machine with fewer processors
    unsigned seen = 0;
    std::thread([&] {
      [[maybe_unused]] const PinnedForNow restore;
      if (pin(mask)) seen = usableProcessors();
    }).join();
    EXPECT_EQ(seen, static_cast<unsigned>(pinned));
  }
  EXPECT_LE(usableProcessors(), std::max(std::thread::hardware_concurrency(), 1U));
}

// A process pinned to one processor before its first loop: no slots, the caller alone.
int pinnedProcessLoop() {
  if (!pin(firstAllowed(1))) return 2;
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
