#include "foundation/workers.h"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace foundation {

namespace bounded_parallel_detail {
namespace {

// When a process exits, Windows ends every thread but the exiting one before a DLL's static
// objects are destroyed: the workers are gone by then, and waiting for them would never end.
bool threadsEndedByExit() noexcept {
#if defined(_WIN32)
  using Query = BOOLEAN(NTAPI*)();
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (ntdll == nullptr) return false;
  const auto query = reinterpret_cast<Query>(
      reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "RtlDllShutdownInProgress")));
  return query != nullptr && query() != 0;
#else
  return false;
#endif
}

}  // namespace

Workers::~Workers() {
  if (!threadsEndedByExit()) {
    shutdown();
    return;
  }
  for (std::jthread& thread : threads_) {
    if (thread.joinable()) thread.detach();
  }
}

void Workers::serve(std::uint32_t seat) noexcept {
  Seat& mine = seats_[seat];
  std::unique_lock lock(mutex_);
  for (;;) {
    mine.wake.wait(lock, [&] { return mine.busy || stopping_; });
    if (!mine.busy) return;
    const Task task = mine.task;
    lock.unlock();
    task.run(task.state);
    lock.lock();
    mine.busy = false;
    // Under the set's lock: once the loop sees this, the worker is parked for the next one.
    task.finished->arrive();
  }
}

void Workers::shutdown() noexcept {
  const std::lock_guard serial(shutdownMutex_);
  std::uint32_t started = 0;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    started = running_;
    for (std::uint32_t seat = 0; seat < started; ++seat) seats_[seat].wake.notify_one();
  }
  // No loop starts or lends a thread while stopping_ is set.
  for (std::uint32_t seat = 0; seat < started; ++seat) {
    if (threads_[seat].joinable()) threads_[seat].join();
  }
  const std::lock_guard lock(mutex_);
  running_ = 0;
  stopping_ = false;
}

std::uint32_t Workers::running() const {
  const std::lock_guard lock(mutex_);
  return running_;
}

// Destroyed at exit or when the module is unloaded, joining the parked workers.
Workers& workers() {
  static Workers set;
  return set;
}

}  // namespace bounded_parallel_detail

void shutdownWorkers() noexcept { bounded_parallel_detail::workers().shutdown(); }

}  // namespace foundation
