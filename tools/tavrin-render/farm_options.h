#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "chunk.h"

namespace tavrin::cli {

// What the command line asks of a render farm: the piece of the range this run renders, and a
// submission of the whole range to a scheduler's array job.
struct FarmOptions {
  static constexpr std::chrono::seconds kDefaultWaitLimit{24 * 60 * 60};

  std::optional<Chunk> chunk;
  bool skipExisting = false;  // frames whose output file is in place are not rendered again
  bool submit = false;        // --submit slurm
  int chunks = 0;
  std::optional<std::string> partition;
  std::optional<std::string> timeLimit;  // as Slurm writes it: 90, 1:30:00, 2-0
  bool wait = false;
  std::optional<std::chrono::seconds> waitLimit;
};

}  // namespace tavrin::cli
