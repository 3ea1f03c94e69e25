#pragma once

// Lets a number of threads start together. Not std::latch: libstdc++ 12 on a platform without a
// futex (the MinGW build) checks the count and then waits without a lock held across both, so a
// wake-up between the two is lost and the waiter sleeps forever.

#include <condition_variable>
#include <mutex>

namespace tavrin::test {

class StartLine {
 public:
  explicit StartLine(int threads) : waiting_(threads) {}
  StartLine(const StartLine&) = delete;
  StartLine& operator=(const StartLine&) = delete;

  // Counts this thread in, then waits until every thread is.
  void arriveAndWait() {
    std::unique_lock lock(mutex_);
    if (--waiting_ <= 0) {
      allIn_.notify_all();
      return;
    }
    allIn_.wait(lock, [&] { return waiting_ <= 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable allIn_;
  int waiting_;  // guarded by mutex_
};

}  // namespace tavrin::test
