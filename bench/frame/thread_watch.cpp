/*
 * Counts the process's threads from /proc/self/task and keeps the highest count, sampled on a
 * background thread until the watch is destroyed.
 */
#include "thread_watch.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

namespace tavrin::bench {

int threadCount() {
  std::error_code error;
  int count = 0;
  for (std::filesystem::directory_iterator task("/proc/self/task", error), end;
       !error && task != end; task.increment(error)) {
    ++count;
  }
  return count;
}

// most_ must be set before watcher_ starts, since its thread uses it at once.
ThreadWatch::ThreadWatch()
    : most_(threadCount()), watcher_([this](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
          // Takes off the watcher itself, which is listed there too.
          const int now = threadCount() - 1;
          most_.store(std::max(most_.load(), now));
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
      }) {}

}  // namespace tavrin::bench
