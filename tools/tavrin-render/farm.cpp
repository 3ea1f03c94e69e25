/*
 * Spreads a render over a Slurm job array and runs the client commands that this takes.
 * checkFarmOptions refuses option combinations that make no sense; submitToSlurm then writes a
 * batch script next to the output, hands it to sbatch and, when asked to wait, polls scontrol
 * until the chunks have ended and looks for every frame on disk. The commands go through
 * runCommand, which starts a child process, collects its output and kills it at a deadline. Bad
 * options surface as UserError, trouble with the commands as IoFailure, and an unfinished job or
 * absent frames as FramesMissing.
 */
#include "farm.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <map>
#include <system_error>
#include <thread>
#include <utility>

#include "common/file_descriptor.h"
#include "wording.h"

// The program's own environment, which runCommand passes on so that commands see the user's PATH
// and Slurm settings.
extern char** environ;

namespace tavrin::cli {

// --- Checks ---

namespace {

// Without --submit the options that only make sense with it are refused, and nothing else is
// checked. With it, the rest establishes what writeScript and submitToSlurm rely on: an output
// file, and between 1 and as many chunks as there are frames.
void checkSubmission(const Options& options) {
  const FarmOptions& farm = options.farm;
  if (!farm.submit) {
    if (farm.chunks != 0 || farm.partition || farm.timeLimit || farm.wait || farm.waitLimit) {
      throw UserError(
          "--chunks, --partition, --time, --wait and --wait-limit go with --submit slurm");
    }
    return;
  }
  if (farm.chunk) throw UserError("--submit gives every task its own --chunk: leave --chunk out");
  if (!options.output || options.contactSheet || options.testPlate) {
    throw UserError(
        "--submit renders -o frames: give -o FILE, without --contact-sheet and --test-plate");
  }
  if (farm.waitLimit && !farm.wait) throw UserError("--wait-limit goes with --wait");
  if (farm.chunks == 0) throw UserError("--submit needs --chunks N, the number of array tasks");
  // Guarantees at least one frame per task: 12 chunks for 10 frames are refused.
  if (static_cast<std::size_t>(farm.chunks) > options.frames.size()) {
    throw UserError("--chunks " + std::to_string(farm.chunks) + " is more than the " +
                    std::to_string(options.frames.size()) + " frames of --frames");
  }
}

}  // namespace

// Covers --chunk and --skip-existing too, which are also valid without --submit, as in the tasks
// of a submitted job.
void checkFarmOptions(const Options& options) {
  checkSubmission(options);
  if (options.farm.chunk && options.testPlate)
    throw UserError("--chunk applies to rendered frames, not --test-plate");
  if (options.farm.skipExisting && (!options.output || options.contactSheet)) {
    throw UserError("--skip-existing looks for -o files: give -o FILE, without --contact-sheet");
  }
}

// --- Slurm values ---

namespace {

// A whole number from 0 to 1,000,000, with nothing before or after it. The upper bound keeps the
// later arithmetic far from overflow: a million days is 86,400,000,000 seconds, which a long long
// holds easily.
std::optional<long long> field(std::string_view text) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || stop != end || value < 0 || value > 1'000'000)
    return std::nullopt;
  return value;
}

// Keeps empty pieces, so "a,,b" gives "a", "" and "b", and empty text gives one empty piece.
// Callers depend on that to refuse stray separators, and clockSeconds on getting at least one
// piece.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    // At the last piece `end` is npos and the count is huge; substr cuts it to what is left.
    parts.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// Seconds of "MM", "MM:SS" or "HH:MM:SS"; with days, "HH", "HH:MM" or "HH:MM:SS".
std::optional<long long> clockSeconds(std::string_view text, bool afterDays) {
  const std::vector<std::string_view> parts = split(text, ':');
  if (parts.size() > 3) return std::nullopt;
  std::vector<long long> values;
  for (const std::string_view part : parts) {
    const std::optional<long long> value = field(part);
    if (!value) return std::nullopt;
    values.push_back(*value);
  }
  // One row for each number of parts, since the first part's unit depends on how many follow.
  // "1:30" is 1 × 60 + 30 × 1 = 90 seconds, but after days "12:30" is 12 × 3600 + 30 × 60 = 45000.
  static constexpr long long kUnits[3][3] = {{60, 0, 0}, {60, 1, 0}, {3600, 60, 1}};
  static constexpr long long kUnitsAfterDays[3][3] = {{3600, 0, 0}, {3600, 60, 0}, {3600, 60, 1}};
  const auto& units = afterDays ? kUnitsAfterDays[parts.size() - 1] : kUnits[parts.size() - 1];
  long long seconds = 0;
  for (std::size_t i = 0; i < values.size(); ++i) seconds += values[i] * units[i];
  return seconds;
}

}  // namespace

// A result of zero means unlimited and comes only from the two words, because a time written as
// zero is refused below.
std::chrono::seconds parseSlurmTime(std::string_view text, std::string_view option,
                                    bool unlimitedAllowed) {
  if (unlimitedAllowed && (text == "UNLIMITED" || text == "INFINITE"))
    return std::chrono::seconds{0};
  std::optional<long long> seconds;
  if (const std::size_t dash = text.find('-'); dash == std::string_view::npos) {
    seconds = clockSeconds(text, false);
  } else if (const std::optional<long long> days = field(text.substr(0, dash))) {
    const std::optional<long long> rest = clockSeconds(text.substr(dash + 1), true);
    // For "1-12:00:00" this is 86400 + 43200 = 129600 seconds. If either side of the dash does not
    // parse, `seconds` stays empty and the error below is thrown.
    if (rest) seconds = *days * 86400 + *rest;
  }
  if (!seconds || *seconds == 0) {
    throw UserError(
        std::string(option) + " " + inQuotes(text) +
        ": expected minutes, MM:SS, HH:MM:SS or D-HH[:MM[:SS]] (e.g. 90 or 1-12:00:00)" +
        (unlimitedAllowed ? ", or UNLIMITED" : ""));
  }
  return std::chrono::seconds{*seconds};
}

std::string parsePartition(std::string_view text, std::string_view option) {
  // Takes an unsigned char because isalnum is undefined for negative values, which a plain char
  // can hold for non-ASCII bytes.
  const auto allowed = [](unsigned char c) {
    return std::isalnum(c) != 0 || c == '_' || c == '-' || c == '.';
  };
  // sbatchScript puts the partition unquoted on an #SBATCH line, so a space or newline in it could
  // change the directives; the allowed characters rule that out.
  for (const std::string_view name : split(text, ',')) {
    if (name.empty() || !std::ranges::all_of(name, allowed)) {
      throw UserError(std::string(option) + " " + inQuotes(text) +
                      ": expected a partition name (letters, digits, '_', '-', '.'), or several "
                      "separated by commas");
    }
  }
  return std::string(text);
}

// --- The job's script ---

std::string sbatchScript(const ArrayJob& job) {
  std::string script =
      "#!/bin/sh\n# Written by tavrin-render --submit slurm: every task of the array renders its "
      "chunk of the\n# frames. Submit it again with sbatch; the tasks' logs go to the folder "
      "sbatch runs in.\n#SBATCH --job-name=tavrin-render\n"
      "#SBATCH --array=1-" +
      std::to_string(job.chunks) + "\n";
  // sbatch stops looking for #SBATCH lines at the first command, so both optional directives have
  // to come before the cd.
  if (job.partition) script += "#SBATCH --partition=" + *job.partition + "\n";
  if (job.timeLimit) script += "#SBATCH --time=" + *job.timeLimit + "\n";
  // The relative paths in the command count from this folder, so a task that cannot enter it stops
  // with status 3 instead of rendering elsewhere. With exec the program replaces the shell, and
  // the task ends with the program's own status.
  script += "\ncd " + shellQuoted(job.folder.native()) + " || exit 3\nexec";
  for (std::size_t i = 0; i < job.command.size(); ++i) {
    const std::string& word = job.command[i];
    // Starts a new script line before each option, except directly after the program's name. The
    // words tool, -o, a.exr, --chunk, auto/4 give exec 'tool' '-o' 'a.exr' on one line and
    // '--chunk' 'auto/4' on the next.
    script += (i > 1 && word.starts_with("-") ? " \\\n    " : " ") + shellQuoted(word);
  }
  return script + "\n";
}

// --- Submission ---

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// sbatch and scontrol retry an unreachable controller for a while before they give up.
constexpr auto kSubmitTimeout = 60s;
constexpr auto kQueryTimeout = 30s;
// How long the controller may fail to answer before a wait gives up.
constexpr auto kControllerPatience = 90s;
// The pause between two queries, which also sets how soon a finished chunk is noticed.
constexpr auto kPollInterval = 2s;

std::filesystem::path toolPath() {
  std::error_code error;
  std::filesystem::path path = toolFile(error);
  if (error)
    throw IoFailure("cannot submit: cannot find this program's own file (" + error.message() + ")");
  return path;
}

// The last line of a command's complaint, without its trailing newline.
std::string complaint(const CommandResult& result) {
  // Error output is preferred; standard output is used only when there is none.
  std::string text = result.err.empty() ? result.out : result.err;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // Works only after the trailing newlines are gone; otherwise the last newline would be the final
  // character and the whole text would be erased.
  if (const std::size_t newline = text.rfind('\n'); newline != std::string::npos)
    text.erase(0, newline + 1);
  return text.empty() ? "exit status " + std::to_string(result.status) : text;
}

// Turns a command that cannot be started into an IoFailure. One that starts and then fails or
// times out comes back as a normal result for the caller to judge.
CommandResult runSlurmCommand(const std::vector<std::string>& words,
                              std::chrono::milliseconds timeout,
                              const std::filesystem::path& folder = {}) {
  try {
    return runCommand(words, timeout, folder);
  } catch (const std::system_error& error) {
    if (error.code() == std::errc::no_such_file_or_directory) {
      throw IoFailure(
          "cannot submit: " + words.front() +
          " is not on PATH (Slurm's client commands are needed: Debian's slurm-client)");
    }
    throw IoFailure("cannot submit: cannot run " + words.front() + " (" + error.code().message() +
                    ")");
  }
}

std::filesystem::path writeScript(const Options& options,
                                  std::span<const std::string_view> arguments) {
  // For an output of /out/shot.exr the script is /out/shot.sbatch, so submitting again with the
  // same output name replaces the earlier script.
  const std::filesystem::path output = std::filesystem::absolute(*options.output);
  const std::filesystem::path script = std::filesystem::path(output).replace_extension(".sbatch");
  ArrayJob job{options.farm.chunks,
               options.farm.partition,
               options.farm.timeLimit,
               std::filesystem::current_path(),
               {toolPath().native()}};
  for (std::string& word : chunkArguments(arguments)) job.command.push_back(std::move(word));
  // Every task runs the same script, so its chunk cannot be written here as a fixed number; only
  // the count is, as in "auto/10" for ten chunks.
  job.command.insert(job.command.end(), {"--chunk", "auto/" + std::to_string(options.farm.chunks)});
  const std::string text = sbatchScript(job);
  replaceFile(script, [&](std::FILE* file) { tools::writeBytes(file, text.data(), text.size()); });
  return script;
}

// The job id sbatch --parsable prints: "ID" or "ID;CLUSTER".
std::string submit(const std::filesystem::path& script) {
  // Run in the script's folder because Slurm puts the tasks' logs in the folder sbatch was started
  // from. awaitJob is given the same folder to name the logs.
  const CommandResult result =
      runSlurmCommand({"sbatch", "--parsable", script.native()}, kSubmitTimeout, folderOf(script));
  // Tested before the status, since a command killed at its deadline also has a nonzero status and
  // would be reported with a misleading complaint.
  if (result.timedOut) {
    throw IoFailure("cannot submit " + inQuotes(script) + ": sbatch did not answer within " +
                    std::to_string(kSubmitTimeout.count()) +
                    " s (is the Slurm controller reachable?)");
  }
  if (result.status != 0)
    throw IoFailure("cannot submit " + inQuotes(script) + ": " + complaint(result));
  // Cuts at the cluster's name or the end of the line: "1234;west" gives "1234". The digits are
  // checked because the id becomes an argument of scontrol and part of the log names.
  const std::string id = result.out.substr(0, result.out.find_first_of(";\n"));
  if (id.empty() || !std::ranges::all_of(id, [](char c) { return c >= '0' && c <= '9'; })) {
    throw IoFailure("cannot submit " + inQuotes(script) + ": sbatch gave no job id (" +
                    complaint(result) + ")");
  }
  return id;
}

// A signal is named in preference to the exit code, for example "failed: FAILED, ended by signal
// 9".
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
  Clock::time_point lastAnswer = Clock::now();
  // Keyed by chunk, so each one is printed once although later answers keep listing it.
  std::map<int, ArrayTaskRecord> ended;
  while (true) {
    const CommandResult result =
        runSlurmCommand({"scontrol", "-o", "show", "job", id}, kQueryTimeout);
    if (!result.timedOut && result.status == 0) {
      // Any successful answer restarts the controller's patience, even one in which nothing has
      // changed.
      lastAnswer = Clock::now();
      const std::vector<ArrayTaskRecord> records = parseJobRecords(result.out);
      for (const ArrayTaskRecord& task : records) {
        // Tasks still in the queue can share one record for a range of indices. They have no
        // single index yet and are taken up once they get records of their own.
        if (!task.ended() || !task.index() || ended.contains(*task.index())) continue;
        ended.emplace(*task.index(), task);
        std::cout << "chunk " << *task.index() << " " << chunkOutcome(task);
        if (!task.succeeded()) {
          std::cout << " (log: " << inQuotes(logs / ("slurm-" + id + "_" + task.tasks + ".out"))
                    << ")";
        }
        std::cout << std::endl;
      }
      // Judged by the latest answer, not by the size of `ended`, so a group cancelled while queued
      // also ends the wait. An empty answer proves nothing, and polling goes on.
      if (!records.empty() && std::ranges::all_of(records, &ArrayTaskRecord::ended)) return ended;
    } else if (result.err.find("Invalid job id") != std::string::npos) {
      return ended;  // ended long enough ago to be forgotten
    } else {
      // A single failed query is tolerated. Three unanswered ones in a row, at 30 s each plus the
      // pauses, go past the 90 s.
      if (Clock::now() - lastAnswer > kControllerPatience) {
        throw IoFailure("lost the Slurm controller while waiting for job " + id + ": " +
                        (result.timedOut ? "scontrol did not answer" : complaint(result)));
      }
    }
    // Gives up now if the next pause would run past the deadline. The job itself is not cancelled.
    if (Clock::now() + kPollInterval > deadline) {
      const std::string query = "scontrol show job " + id;
      throw FramesMissing("job " + id + " has not ended within --wait-limit; it goes on (" + query +
                          ")");
    }
    std::this_thread::sleep_for(kPollInterval);
  }
}

// Throws FramesMissing naming the first few frames of the range that have no file.
void requireEveryFrame(const Options& options, const std::map<int, ArrayTaskRecord>& chunks) {
  // Goes by the files and not by the records, because the controller may have forgotten the job
  // before every chunk was seen to end.
  std::vector<std::string> missing;
  for (const int frame : options.frames) {
    std::string file = expandFramePattern(*options.output, frame);
    std::error_code error;
    // With an error code instead of an exception, a path that cannot be examined simply counts as
    // missing.
    if (!std::filesystem::is_regular_file(file, error)) missing.push_back(std::move(file));
  }
  if (missing.empty()) {
    std::cout << "all " << options.frames.size() << " frames written" << std::endl;
    return;
  }
  std::string failed;
  // Only chunks seen to fail are listed, so frames can be missing with no failed chunk to name.
  for (const auto& [index, task] : chunks) {
    if (!task.succeeded()) failed += (failed.empty() ? "" : ", ") + std::to_string(index);
  }
  constexpr std::size_t kNamed = 3;
  std::string names;
  for (std::size_t i = 0; i < std::min(kNamed, missing.size()); ++i)
    names += (i == 0 ? "" : ", ") + inQuotes(missing[i]);
  // With five frames missing, three are named and "and 2 more" follows.
  if (missing.size() > kNamed) names += " and " + std::to_string(missing.size() - kNamed) + " more";
  throw FramesMissing(std::to_string(missing.size()) + " of " +
                      std::to_string(options.frames.size()) + " frames are missing (" + names +
                      ")" + (failed.empty() ? "" : "; failed chunks: " + failed) +
                      "; submit again with --skip-existing to render only those");
}

}  // namespace

// The script must be on disk before sbatch is called, and the job id is printed before any
// waiting, so the user has it even if the wait is broken off.
void submitToSlurm(const Options& options, std::span<const std::string_view> arguments) {
  const std::filesystem::path script = writeScript(options, arguments);
  const std::string id = submit(script);
  std::cout << "submitted job " << id << ": " << options.frames.size() << " frames in "
            << options.farm.chunks << " chunks (script " << inQuotes(script) << ")" << std::endl;
  if (!options.farm.wait) return;
  const auto chunks = awaitJob(id, folderOf(script),
                               options.farm.waitLimit.value_or(FarmOptions::kDefaultWaitLimit));
  // Runs however the chunks ended: a failed chunk does not matter if all its frames exist, and a
  // successful one does not excuse a missing frame.
  requireEveryFrame(options, chunks);
}

// --- The job's records ---

namespace {

// The value of KEY=VALUE among the spaced fields of a line.
std::optional<std::string_view> fieldValue(std::string_view line, std::string_view key) {
  for (std::size_t start = 0; start < line.size();) {
    std::size_t end = line.find(' ', start);
    if (end == std::string_view::npos) end = line.size();
    const std::string_view word = line.substr(start, end - start);
    // The key has to fill the word up to the equals sign, so a longer key that begins or ends with
    // the same letters does not match. "KEY=" gives an empty value, which differs from no value at
    // all.
    if (word.size() > key.size() && word.starts_with(key) && word[key.size()] == '=')
      return word.substr(key.size() + 1);
    start = end + 1;
  }
  return std::nullopt;
}

// Reads the leading digits and gives 0 when there are none, so a malformed exit code does not stop
// the parsing.
int number(std::string_view text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

// A state not listed, such as RUNNING, PENDING or COMPLETING, counts as still going, so awaitJob
// keeps polling on it.
bool ArrayTaskRecord::ended() const {
  static constexpr std::array<std::string_view, 9> kEnded{"COMPLETED", "FAILED",    "CANCELLED",
                                                          "TIMEOUT",   "NODE_FAIL", "OUT_OF_MEMORY",
                                                          "PREEMPTED", "BOOT_FAIL", "DEADLINE"};
  return std::ranges::find(kEnded, state) != kEnded.end();
}

std::optional<int> ArrayTaskRecord::index() const { return wholeNumber(tasks); }

// Relies on scontrol's -o option, which puts each record on a line of its own. Lines without a
// JobState are skipped.
std::vector<ArrayTaskRecord> parseJobRecords(std::string_view text) {
  std::vector<ArrayTaskRecord> records;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    const std::optional<std::string_view> state = fieldValue(line, "JobState");
    if (!state) continue;
    ArrayTaskRecord record{std::string(fieldValue(line, "ArrayTaskId").value_or("")),
                           std::string(*state)};
    // Slurm writes the exit code and the signal with a colon between them: "1:0" is exit code 1,
    // "0:9" an end by signal 9. A record without the field is read as "0:0".
    const std::string_view exit = fieldValue(line, "ExitCode").value_or("0:0");
    const std::size_t colon = exit.find(':');
    record.exitCode = number(exit.substr(0, colon));
    if (colon != std::string_view::npos) record.signal = number(exit.substr(colon + 1));
    records.push_back(std::move(record));
  }
  return records;
}

// --- Shell words ---

std::string shellQuoted(std::string_view word) {
  // Between single quotes a shell takes every character literally except the single quote itself,
  // so that is the only one handled. An empty word becomes '' and still counts as an argument.
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      // Closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// Quotes every word, so the shell splits the line back into exactly these words; the words cp and
// "a b" give 'cp' 'a b'.
std::string shellCommand(std::span<const std::string> words) {
  std::string command;
  for (const std::string& word : words) {
    if (!command.empty()) command += ' ';
    command += shellQuoted(word);
  }
  return command;
}

// --- Child processes ---

namespace {

// Owns both ends, so an exception halfway through runCommand closes whatever is still open.
struct Pipe {
  tools::FileDescriptor read;
  tools::FileDescriptor write;
};

// Takes the error number as an argument because the posix_spawn functions return it and do not
// promise to set errno.
[[noreturn]] void fail(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

Pipe makePipe() {
  std::array<int, 2> ends{};
  // Close-on-exec keeps the child from inheriting these descriptors. The copies that dup2 makes
  // for its output and error streams do not carry the flag and stay open.
  if (::pipe2(ends.data(), O_CLOEXEC) != 0) fail(errno, "pipe");
  return {tools::FileDescriptor(ends[0]), tools::FileDescriptor(ends[1])};
}

// Owns the list of steps the child performs before the command starts, and frees it on every way
// out. It is not copyable, since two copies would destroy the same list.
class SpawnActions {
 public:
  SpawnActions() {
    if (const int error = posix_spawn_file_actions_init(&actions_); error != 0)
      fail(error, "posix_spawn");
  }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;

  void check(int error) {
    if (error != 0) fail(error, "posix_spawn");
  }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// Reads what is ready on the open descriptors into their texts; an ended stream is closed.
void drain(std::array<tools::FileDescriptor*, 2> streams, std::array<std::string*, 2> texts,
           int waitMs) {
  std::array<pollfd, 2> fds{};
  // A stream that has ended has a negative descriptor, which poll ignores, so both slots can
  // always be filled.
  for (std::size_t i = 0; i < 2; ++i) fds[i] = {streams[i]->get(), POLLIN, 0};
  // Nothing ready, or a signal interrupted the wait: the caller's loop checks its deadline and
  // calls again.
  if (::poll(fds.data(), fds.size(), waitMs) <= 0) return;
  for (std::size_t i = 0; i < 2; ++i) {
    // Any event counts, not just POLLIN: when the other end is closed without data, poll reports a
    // hang-up, and the read below then returns 0.
    if (fds[i].fd < 0 || fds[i].revents == 0) continue;
    std::array<char, 4096> buffer{};
    const ssize_t got = ::read(fds[i].fd, buffer.data(), buffer.size());
    if (got <= 0) {
      // An interrupted read is tried again on the next call; any other error ends the stream just
      // as its end does.
      if (got == 0 || errno != EINTR) streams[i]->reset();
      continue;
    }
    // Output past the limit is still read and then dropped. If it were left in the pipe, a
    // talkative command would block on a full pipe and never end.
    const std::size_t room = kMaxCommandOutput - std::min(kMaxCommandOutput, texts[i]->size());
    texts[i]->append(buffer.data(), std::min(room, static_cast<std::size_t>(got)));
  }
}

int endedStatus(int status) {
  // Follows the shell's convention for signals: an end by SIGKILL, signal 9, becomes 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

// Starts the command, reads both streams until they close, then waits for its end, all under one
// deadline. `words` must not be empty. A command that cannot be started throws std::system_error;
// one that misses the deadline is killed and comes back with timedOut set and whatever output had
// arrived.
CommandResult runCommand(const std::vector<std::string>& words, std::chrono::milliseconds timeout,
                         const std::filesystem::path& folder) {
  Pipe out = makePipe();
  Pipe err = makePipe();
  SpawnActions actions;
  // With empty input the command cannot stop to wait for something typed at the terminal.
  actions.check(
      posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0));
  actions.check(posix_spawn_file_actions_adddup2(actions.get(), out.write.get(), STDOUT_FILENO));
  actions.check(posix_spawn_file_actions_adddup2(actions.get(), err.write.get(), STDERR_FILENO));
  if (!folder.empty())
    actions.check(posix_spawn_file_actions_addchdir_np(actions.get(), folder.c_str()));
  std::vector<char*> argv;
  // argv needs writable strings and a null pointer at the end. The copies must stay alive until
  // the spawn call has returned.
  std::vector<std::string> copies = words;
  for (std::string& word : copies) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  // Looks the name up on PATH when it contains no slash, and returns the error number directly.
  if (const int error = posix_spawnp(&pid, argv[0], actions.get(), nullptr, argv.data(), environ);
      error != 0) {
    fail(error, words.front());
  }
  // The parent has to close its own write ends: while one is open, the reads would never see the
  // end of the stream and the loop would always run to the deadline.
  out.write.reset();
  err.write.reset();
  CommandResult result;
  const Clock::time_point deadline = Clock::now() + timeout;
  while (out.read.get() >= 0 || err.read.get() >= 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      ::kill(pid, SIGKILL);
      break;
    }
    // Waits at most a second at a time, or less when less is left, so the value fits poll's int
    // however long the timeout is.
    drain({&out.read, &err.read}, {&result.out, &result.err},
          static_cast<int>(std::min<long long>(left.count(), 1000)));
  }
  // The streams may close before the program ends: its end is awaited to the same deadline.
  int status = 0;
  // Polls without blocking so that the deadline still holds for a command that closes its streams
  // and keeps running.
  while (!result.timedOut && ::waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() >= deadline) {
      result.timedOut = true;
      ::kill(pid, SIGKILL);
    } else {
      ::usleep(10'000);
    }
  }
  // After SIGKILL the child is certain to end, so a blocking wait is fine here. It also collects
  // the child, which would otherwise remain as a zombie.
  if (result.timedOut) {
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  result.status = endedStatus(status);
  return result;
}

}  // namespace tavrin::cli
