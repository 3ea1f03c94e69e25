#pragma once

#include <filesystem>

namespace tavrin::test {

// Why opens cannot be counted here, for the tests that need the count to skip with; null where
// they can. Windows reports changes to a file, never its opens.
#if defined(_WIN32)
inline constexpr const char* kOpensUncountable = "Windows has no notification of a file's opens";
#else
inline constexpr const char* kOpensUncountable = nullptr;
#endif

// Counts how often any process opens one file, through inotify; the count is exact once
// open() has returned.
class OpenCounter {
 public:
  explicit OpenCounter(const std::filesystem::path& file);
  ~OpenCounter();
  OpenCounter(const OpenCounter&) = delete;
  OpenCounter& operator=(const OpenCounter&) = delete;

  // Opens since construction.
  int opens();

 private:
  int descriptor_;
  int opens_ = 0;
};

}  // namespace tavrin::test
