#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace tavrin::cli {

// How a program run by runCommand ended.
struct CommandResult {
  bool timedOut = false;  // killed at the deadline
  int status = -1;        // the exit status, or 128 + the signal that ended it
  std::string out;        // standard output, at most kMaxCommandOutput bytes
  std::string err;        // standard error, likewise
};

inline constexpr std::size_t kMaxCommandOutput = 1 << 20;

// Runs a program found on PATH with these words as its arguments (the first is its name), no
// shell in between, standard input from /dev/null, in `folder` unless that is empty. A program
// still running after `timeout` is killed. Throws std::system_error when it cannot be started
// (ENOENT: no such program on PATH).
CommandResult runCommand(const std::vector<std::string>& words, std::chrono::milliseconds timeout,
                         const std::filesystem::path& folder = {});

}  // namespace tavrin::cli
