#pragma once

#include <filesystem>

namespace tavrin::test {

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
