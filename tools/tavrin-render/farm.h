#pragma once

// Render farms: the checks of the farm options, the values handed on to Slurm, the sbatch script
// of an array job and its submission, the records Slurm keeps of the job's tasks, and the child
// processes that run Slurm's commands.

#include <chrono>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"

namespace tavrin::cli {

// Refuses farm options that cannot work together: submission options without --submit, a
// submission of anything but -o frames or with more chunks than frames, --chunk with --submit,
// --skip-existing without -o. Throws UserError.
void checkFarmOptions(const Options& options);

// Values handed on to Slurm, checked before anything is submitted. Each throws UserError naming
// `option` and the text.

// A time as sbatch's --time takes it: MM, MM:SS, HH:MM:SS, D-HH, D-HH:MM or D-HH:MM:SS, or
// UNLIMITED (when `unlimitedAllowed`, returned as zero).
std::chrono::seconds parseSlurmTime(std::string_view text, std::string_view option,
                                    bool unlimitedAllowed);

// A partition name, or several separated by commas: letters, digits, '_', '-' and '.'.
std::string parsePartition(std::string_view text, std::string_view option);

// Submits the checked run as one Slurm array job of --chunks tasks: writes the sbatch script
// beside the -o files (the output name with .sbatch for its extension), runs sbatch from that
// folder, where the tasks' logs go (slurm-JOB_TASK.out), and prints the job id. With --wait,
// follows the job to its end, printing each chunk as it ends, failed ones with their exit codes.
// `arguments` are the run's own, handed on to every task (see chunkArguments).
// Throws IoFailure when sbatch is missing, fails or does not answer in time, or the controller
// stops answering while waited for; FramesMissing when a waited-for job ends (or the wait
// limit comes) with frames of the range not written.
void submitToSlurm(const Options& options, std::span<const std::string_view> arguments);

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

// A word for a POSIX shell that stands for exactly `word`, whatever bytes it holds: in single
// quotes, each ' written as '\'' (close, escaped quote, reopen).
std::string shellQuoted(std::string_view word);

// The words, each quoted, separated by spaces.
std::string shellCommand(std::span<const std::string> words);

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
