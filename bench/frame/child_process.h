#pragma once

#include <string>
#include <vector>

namespace tavrin::bench {

// A program run to its end: what it wrote to standard output, how it ended, and how long it
// took from start to exit. Standard error goes where this process's goes.
struct Finished {
  std::string output;
  bool succeeded = false;  // exited with status 0
  double seconds = 0;
};

// Runs `program` with `arguments`; throws std::runtime_error when it cannot be started.
Finished runProgram(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace tavrin::bench
