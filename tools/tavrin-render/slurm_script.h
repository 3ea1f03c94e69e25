#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavrin::cli {

// An array job of `chunks` tasks that each run `command` in `folder`; every task's own chunk
// comes from its array index.
struct ArrayJob {
  int chunks = 1;
  std::optional<std::string> partition;
  std::optional<std::string> timeLimit;
  std::filesystem::path folder;
  std::vector<std::string> command;
};

// The sbatch script of the job: its options as #SBATCH lines (a partition and a time limit are
// plain words, checked before), then the command with every word shell-quoted, one option per
// line. It can be submitted again as it is with `sbatch FILE`.
std::string sbatchScript(const ArrayJob& job);

}  // namespace tavrin::cli
