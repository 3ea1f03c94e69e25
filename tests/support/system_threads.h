#pragma once

// The system's view of this process's threads: their ids, and whether one still exists.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#if defined(_WIN32)
#include "support/windows_api.h"
// After windows.h, which it needs for its types.
#include <tlhelp32.h>
#else
#include <unistd.h>
#endif

namespace tavrin::test {

using SystemThreadId = std::uint64_t;

inline SystemThreadId currentSystemThread() {
#if defined(_WIN32)
  return GetCurrentThreadId();
#else
  return static_cast<SystemThreadId>(gettid());
#endif
}

// The ids of the threads of this process that the system still lists.
inline std::set<SystemThreadId> processThreads() {
  std::set<SystemThreadId> threads;
#if defined(_WIN32)
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return threads;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) threads.insert(entry.th32ThreadID);
  }
  CloseHandle(snapshot);
#else
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    threads.insert(std::stoull(entry.path().filename().string()));
  }
#endif
  return threads;
}

// A joined thread can stay listed for a moment after the join returns (on Linux the kernel
// clears the thread id before it reaps the task), so its disappearance is awaited, boundedly.
inline bool threadGone(SystemThreadId id) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (processThreads().contains(id)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace tavrin::test
