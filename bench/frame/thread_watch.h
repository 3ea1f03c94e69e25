#pragma once

#include <atomic>
#include <thread>

namespace tavrin::bench {

// The number of threads in this process, and a watcher that records the largest number seen
// while it lives (it looks every few milliseconds, so threads shorter-lived than that can be
// missed). The watcher's own thread is not counted.
int threadCount();

class ThreadWatch {
 public:
  ThreadWatch();
  ~ThreadWatch() = default;
  ThreadWatch(const ThreadWatch&) = delete;
  ThreadWatch& operator=(const ThreadWatch&) = delete;

  int most() const { return most_.load(); }

 private:
  std::atomic<int> most_;
  std::jthread watcher_;
};

}  // namespace tavrin::bench
