/*
 * Turns a run into a Slurm array job and, if asked, waits for it. The script is written first,
 * then handed to sbatch, whose answer gives the job id; that id is the key to everything after it,
 * both the scontrol queries and the log names. The wait polls scontrol and collects the last
 * record of each ended chunk. Success is then judged by the frame files on disk, while the
 * collected records only help to explain missing frames.
 */
#include "slurm_submit.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "child_command.h"
#include "farm_failure.h"
#include "frame_pattern.h"
#include "in_quotes.h"
#include "io_failure.h"
#include "output_file.h"
#include "slurm_job.h"
#include "slurm_script.h"

namespace tavrin::cli {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// sbatch and scontrol retry an unreachable controller for a while before they give up.
constexpr auto kSubmitTimeout = 60s;
// Limits a single scontrol call; kControllerPatience spans several failed calls in a row.
constexpr auto kQueryTimeout = 30s;
// How long the controller may fail to answer before a wait gives up.
constexpr auto kControllerPatience = 90s;
constexpr auto kPollInterval = 2s;

// The link's target is a full path, so the tasks start this same program whatever PATH or argv[0]
// says.
std::filesystem::path toolPath() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) throw IoFailure("cannot submit: cannot find this program's own file (" + error.message() + ")");
  return path;
}

// The last line of a command's complaint, without its trailing newline.
std::string complaint(const CommandResult& result) {
  // Standard output stands in when the command wrote nothing to standard error. With "a\nb\n" the
  // result is "b"; with no text at all it is the exit status.
  std::string text = result.err.empty() ? result.out : result.err;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (const std::size_t newline = text.rfind('\n'); newline != std::string::npos) text.erase(0, newline + 1);
  return text.empty() ? "exit status " + std::to_string(result.status) : text;
}

// Only a failure to start the command becomes an IoFailure here. A timeout or a non-zero exit
// status comes back in the result, and each caller has to check both.
CommandResult runSlurmCommand(const std::vector<std::string>& words, std::chrono::milliseconds timeout,
                              const std::filesystem::path& folder = {}) {
  try {
    return runCommand(words, timeout, folder);
  } catch (const std::system_error& error) {
    if (error.code() == std::errc::no_such_file_or_directory) {
      throw IoFailure("cannot submit: " + words.front() +
                      " is not on PATH (Slurm's client commands are needed: Debian's slurm-client)");
    }
    throw IoFailure("cannot submit: cannot run " + words.front() + " (" + error.code().message() + ")");
  }
}

// Needs options.output to be set. An output of shots/a.png gives the script shots/a.sbatch, made
// absolute because sbatch later runs in another folder. The job's own folder is the current one,
// so relative paths among the arguments mean the same in a task as they do here.
std::filesystem::path writeScript(const Options& options, std::span<const std::string_view> arguments) {
  const std::filesystem::path output = std::filesystem::absolute(*options.output);
  const std::filesystem::path script = std::filesystem::path(output).replace_extension(".sbatch");
  ArrayJob job{options.farm.chunks,
               options.farm.partition,
               options.farm.timeLimit,
               std::filesystem::current_path(),
               {toolPath().native()}};
  for (std::string& word : chunkArguments(arguments)) job.command.push_back(std::move(word));
  // The count here has to match the array's size: with 8 chunks the tasks are 1 to 8 and each gets
  // "--chunk auto/8".
  job.command.insert(job.command.end(), {"--chunk", "auto/" + std::to_string(options.farm.chunks)});
  const std::string text = sbatchScript(job);
  replaceFile(script, [&](std::FILE* file) {
    // A short write has to throw, or a truncated script would pass for a complete one.
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) throw std::runtime_error("write error");
  });
  return script;
}

// The job id sbatch --parsable prints: "ID" or "ID;CLUSTER".
std::string submit(const std::filesystem::path& script) {
  const CommandResult result =
      runSlurmCommand({"sbatch", "--parsable", script.native()}, kSubmitTimeout, folderOf(script));
  if (result.timedOut) {
    throw IoFailure("cannot submit " + inQuotes(script) + ": sbatch did not answer within " +
                    std::to_string(kSubmitTimeout.count()) + " s (is the Slurm controller reachable?)");
  }
  if (result.status != 0) throw IoFailure("cannot submit " + inQuotes(script) + ": " + complaint(result));
  // "123;cluster\n" and "123\n" both give "123"; without either separator the whole output is
  // taken.
  const std::string id = result.out.substr(0, result.out.find_first_of(";\n"));
  // The empty case needs its own test, because all_of is true for an empty string.
  if (id.empty() || !std::ranges::all_of(id, [](char c) { return c >= '0' && c <= '9'; })) {
    throw IoFailure("cannot submit " + inQuotes(script) + ": sbatch gave no job id (" + complaint(result) + ")");
  }
  return id;
}

// A signal is reported in preference to the exit code, e.g. "failed: FAILED, exit code 3" when the
// signal is 0.
std::string chunkOutcome(const ArrayTaskRecord& task) {
  if (task.succeeded()) return "done";
  std::string text = "failed: " + task.state;
  if (task.signal != 0) return text + ", ended by signal " + std::to_string(task.signal);
  return text + ", exit code " + std::to_string(task.exitCode);
}

// Follows the job, printing each chunk as it ends, until every chunk has ended or the job is no
// longer known to the controller. Returns the last record of every chunk seen.
std::map<int, ArrayTaskRecord> awaitJob(const std::string& id, const std::filesystem::path& logs,
                                        std::chrono::seconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  // Starts at now, so a controller that never answers gets the full patience too.
  Clock::time_point lastAnswer = Clock::now();
  std::map<int, ArrayTaskRecord> ended;
  while (true) {
    const CommandResult result = runSlurmCommand({"scontrol", "-o", "show", "job", id}, kQueryTimeout);
    if (!result.timedOut && result.status == 0) {
      lastAnswer = Clock::now();
      const std::vector<ArrayTaskRecord> records = parseJobRecords(result.out);
      for (const ArrayTaskRecord& task : records) {
        // The same ended tasks come back with every poll, so those already in the map are skipped
        // and each chunk is printed once. A record without an index of its own, such as "2-4",
        // cannot be put down to one chunk and is passed over.
        if (!task.ended() || !task.index() || ended.contains(*task.index())) continue;
        ended.emplace(*task.index(), task);
        std::cout << "chunk " << *task.index() << " " << chunkOutcome(task);
        if (!task.succeeded()) {
          std::cout << " (log: " << inQuotes(logs / ("slurm-" + id + "_" + task.tasks + ".out")) << ")";
        }
        // std::endl flushes, so progress shows at once even when the output is a pipe.
        std::cout << std::endl;
      }
      // all_of is true for an empty list, so without the first test an answer holding no records
      // would end the wait.
      if (!records.empty() && std::ranges::all_of(records, &ArrayTaskRecord::ended)) return ended;
    } else if (result.err.find("Invalid job id") != std::string::npos) {
      // The map may lack chunks at this point, or be empty; the check of the files that follows
      // does not depend on it.
      return ended;  // ended long enough ago to be forgotten
    } else {
      // A failed query is tolerated and repeated until this long has passed since the last good
      // answer.
      if (Clock::now() - lastAnswer > kControllerPatience) {
        throw IoFailure("lost the Slurm controller while waiting for job " + id + ": " +
                        (result.timedOut ? "scontrol did not answer" : complaint(result)));
      }
    }
    // Gives up now if the next poll would fall past the deadline. The test comes after the query,
    // so even a very short limit gets one look at the job.
    if (Clock::now() + kPollInterval > deadline) {
      const std::string query = "scontrol show job " + id;
      throw FramesMissing("job " + id + " has not ended within --wait-limit; it goes on (" + query + ")");
    }
    std::this_thread::sleep_for(kPollInterval);
  }
}

// Throws FramesMissing naming the first few frames of the range that have no file.
void requireEveryFrame(const Options& options, const std::map<int, ArrayTaskRecord>& chunks) {
  std::vector<std::string> missing;
  for (const int frame : options.frames) {
    std::string file = expandFramePattern(*options.output, frame);
    std::error_code error;
    // The error_code overload does not throw: a path that cannot be examined counts as missing.
    if (!std::filesystem::is_regular_file(file, error)) missing.push_back(std::move(file));
  }
  // Files decide, not task states: a failed chunk does not matter if all its frames are there.
  if (missing.empty()) {
    std::cout << "all " << options.frames.size() << " frames written" << std::endl;
    return;
  }
  std::string failed;
  for (const auto& [index, task] : chunks) {
    // The map is ordered by index, so the failed chunks are listed in ascending order.
    if (!task.succeeded()) failed += (failed.empty() ? "" : ", ") + std::to_string(index);
  }
  constexpr std::size_t kNamed = 3;
  std::string names;
  for (std::size_t i = 0; i < std::min(kNamed, missing.size()); ++i)
    names += (i == 0 ? "" : ", ") + inQuotes(missing[i]);
  // With 5 frames missing, three are named and "and 2 more" follows.
  if (missing.size() > kNamed) names += " and " + std::to_string(missing.size() - kNamed) + " more";
  throw FramesMissing(std::to_string(missing.size()) + " of " + std::to_string(options.frames.size()) +
                      " frames are missing (" + names + ")" + (failed.empty() ? "" : "; failed chunks: " + failed) +
                      "; submit again with --skip-existing to render only those");
}

}  // namespace

void submitToSlurm(const Options& options, std::span<const std::string_view> arguments) {
  const std::filesystem::path script = writeScript(options, arguments);
  const std::string id = submit(script);
  // Printed and flushed before the wait, so the user has the job id even if the wait is cut short.
  std::cout << "submitted job " << id << ": " << options.frames.size() << " frames in " << options.farm.chunks
            << " chunks (script " << inQuotes(script) << ")" << std::endl;
  // Without a wait, returning means only that sbatch accepted the job.
  if (!options.farm.wait) return;
  const auto chunks = awaitJob(id, folderOf(script), options.farm.waitLimit.value_or(FarmOptions::kDefaultWaitLimit));
  requireEveryFrame(options, chunks);
}

}  // namespace tavrin::cli
