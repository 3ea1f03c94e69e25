#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::cli {

// One record of an array job as `scontrol -o show job` prints it: a task, or the tasks still
// pending together.
struct ArrayTaskRecord {
  std::string tasks;  // ArrayTaskId: "3", or "2-4" for tasks not started yet
  std::string state;  // JobState: PENDING, RUNNING, COMPLETED, FAILED, TIMEOUT, …
  int exitCode = 0;   // ExitCode=CODE:SIGNAL
  int signal = 0;

  // Whether the task is over, one way or another.
  bool ended() const;
  bool succeeded() const { return state == "COMPLETED" && exitCode == 0 && signal == 0; }
  // The task's index, once it runs as a task of its own.
  std::optional<int> index() const;
};

// The records of the lines; lines without a JobState are left out.
std::vector<ArrayTaskRecord> parseJobRecords(std::string_view text);

}  // namespace tavrin::cli
