/*
 * Times memcpy from one written block into two kinds of target: a mapping written beforehand, and
 * one made anew for each copy. The median of each kind is returned.
 */
#include "frame_copy.h"

#include <sys/mman.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "median.h"

namespace tavrin::bench {
namespace {

// An odd count makes the median one of the measured times.
constexpr int copies = 7;

// An anonymous mapping: its pages come from the kernel on first write.
struct Mapping {
  explicit Mapping(std::size_t size)
      : bytes(size),
        data(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) {
    if (data == MAP_FAILED) {
      throw std::runtime_error("cannot map " + std::to_string(size) + " bytes for the copy");
    }
  }
  ~Mapping() { munmap(data, bytes); }
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;

  std::size_t bytes;
  void* data;
};

double millisecondsOf(void* to, const void* from, std::size_t bytes) {
  const auto start = std::chrono::steady_clock::now();
  std::memcpy(to, from, bytes);
  const std::chrono::duration<double, std::milli> elapsed =
      std::chrono::steady_clock::now() - start;
  // Keep the copy observable.
  asm volatile("" : : "r"(to) : "memory");
  return elapsed.count();
}

}  // namespace

CopyFloor measureCopy(std::size_t bytes) {
  const Mapping from(bytes);
  // Untouched anonymous pages read as the kernel's shared zero page, so the source is written
  // first to give it memory of its own.
  std::memset(from.data, 1, bytes);
  const Mapping warm(bytes);
  std::memset(warm.data, 0, bytes);
  Samples warmTimes;
  Samples freshTimes;
  for (int i = 0; i < copies; ++i) {
    warmTimes.push_back(millisecondsOf(warm.data, from.data, bytes));
    // Mapped outside the timed part and unmapped at the end of each round, so every copy meets the
    // page faults of a first write.
    const Mapping fresh(bytes);
    freshTimes.push_back(millisecondsOf(fresh.data, from.data, bytes));
  }
  return {median(warmTimes), median(freshTimes)};
}

}  // namespace tavrin::bench
