#include "foundation/processors.h"

#include <thread>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <bit>
#elif defined(__linux__)
#include <sched.h>
#endif

namespace foundation::bounded_parallel_detail {
namespace {

// 0 when the system gives no mask (a process spread over several processor groups on Windows,
// more processors than a fixed mask holds on Linux).
unsigned affinityCount() noexcept {
#if defined(_WIN32)
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) == 0) return 0;
  return static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process)));
#elif defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) != 0) return 0;
  return static_cast<unsigned>(CPU_COUNT(&set));
#else
  return 0;
#endif
}

}  // namespace

unsigned usableProcessors() noexcept {
  const unsigned allowed = affinityCount();
  return allowed != 0 ? allowed : std::thread::hardware_concurrency();
}

}  // namespace foundation::bounded_parallel_detail
