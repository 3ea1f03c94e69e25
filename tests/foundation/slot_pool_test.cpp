/*
 * Checks the accounting of the process-wide slot pool: what a claim gets, what an early return
 * puts back and what the end of a claim restores. Each test but the first sets the pool to a known
 * size, claims through scoped objects and compares the pool with what the claims hold, first on
 * one thread and then with eight competing.
 */
#include "foundation/slot_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "foundation/processors.h"
#include "loop_test_support.h"

namespace foundation::bounded_parallel_detail {
namespace {

using test::poolNow;
using test::PoolOverride;

// How many slots a count of processors allows is tabled in the processors' tests.
TEST(SlotPool, StartsWithTheSlotsTheUsableProcessorsAllow) {
  EXPECT_EQ(available().load(), slotsFor(usableProcessors()));
}

TEST(SlotPool, ClaimTakesWhatThePoolHasAndGivesItBack) {
  struct Case {
    std::uint32_t pool;
    std::uint32_t wanted;
    std::uint32_t held;
    std::uint32_t givenBack;  // returned before the claim ends, at most what it holds
  };
  // The last row claims 3 of 6 and gives back 9: just 3 may return, or the pool would end above 6.
  for (const Case c : {Case{15, 15, 15, 0}, Case{15, 4, 4, 3}, Case{5, 15, 5, 5},
                       Case{0, 15, 0, 2}, Case{7, 0, 0, 0}, Case{6, 3, 3, 9}}) {
    SCOPED_TRACE(::testing::Message() << c.pool << " " << c.wanted << " " << c.givenBack);
    const PoolOverride pool(c.pool);
    {
      Slots slots(c.wanted);
      EXPECT_EQ(slots.held(), c.held);
      EXPECT_EQ(poolNow(), c.pool - c.held);
      slots.giveBack(c.givenBack);
      const std::uint32_t kept = c.held - std::min(c.held, c.givenBack);
      EXPECT_EQ(slots.held(), kept);
      EXPECT_EQ(poolNow(), c.pool - kept);
    }
    EXPECT_EQ(poolNow(), c.pool);
  }
}

TEST(SlotPool, NestedClaimsShareThePool) {
  const PoolOverride pool(15);
  const Slots first(10);
  {
    const Slots second(10);
    // The first claim left 5 of 15, so this one gets 5 of the 10 it wants and the next gets none.
    EXPECT_EQ(second.held(), 5U);
    const Slots third(1);
    EXPECT_EQ(third.held(), 0U);
  }
  EXPECT_EQ(poolNow(), 5U);
}

TEST(SlotPool, ConcurrentClaimsNeverLendMoreThanThePool) {
  const PoolOverride pool(15);
  std::atomic<int> lent{0};
  std::atomic<int> mostLent{0};
  {
    std::vector<std::jthread> claimants;
    for (std::uint32_t t = 0; t < 8; ++t) {
      claimants.emplace_back([&, t] {
        for (int round = 0; round < 2000; ++round) {
          const Slots slots(1 + (t + static_cast<std::uint32_t>(round)) % 6);
          // The sum is raised after a claim and lowered before its release, so it never overstates
          // what is lent.
          const int now =
              lent.fetch_add(static_cast<int>(slots.held())) + static_cast<int>(slots.held());
          int seen = mostLent.load();
          // A failed exchange reloads seen, so the maximum is only ever raised.
          while (now > seen && !mostLent.compare_exchange_weak(seen, now)) {
          }
          lent.fetch_sub(static_cast<int>(slots.held()));
        }
      });
    }
  }
  EXPECT_LE(mostLent.load(), 15);
  EXPECT_EQ(poolNow(), 15U);
}

}  // namespace
}  // namespace foundation::bounded_parallel_detail
