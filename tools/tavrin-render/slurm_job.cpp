/*
 * Reads Slurm job records, one to a line with KEY=VALUE fields set apart by spaces, into
 * ArrayTaskRecord values. parseJobRecords stores the state, the array task id and the exit code
 * with its signal; ended and index then interpret the stored text.
 */
#include "slurm_job.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace tavrin::cli {
namespace {

// The value of KEY=VALUE among the spaced fields of a line.
std::optional<std::string_view> fieldValue(std::string_view line, std::string_view key) {
  for (std::size_t start = 0; start < line.size();) {
    std::size_t end = line.find(' ', start);
    if (end == std::string_view::npos) end = line.size();
    const std::string_view word = line.substr(start, end - start);
    // The = must follow the key at once, so a longer field name that begins with the key does not
    // match. A field with nothing after the = gives an empty value, not nullopt.
    if (word.size() > key.size() && word.starts_with(key) && word[key.size()] == '=')
      return word.substr(key.size() + 1);
    start = end + 1;
  }
  return std::nullopt;
}

int number(std::string_view text) {
  // from_chars leaves this alone when it finds no number, so such text gives 0.
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

bool ArrayTaskRecord::ended() const {
  static constexpr std::array<std::string_view, 9> kEnded{"COMPLETED", "FAILED",    "CANCELLED",
                                                          "TIMEOUT",   "NODE_FAIL", "OUT_OF_MEMORY",
                                                          "PREEMPTED", "BOOT_FAIL", "DEADLINE"};
  // A state outside the list, such as RUNNING, counts as not ended.
  return std::ranges::find(kEnded, state) != kEnded.end();
}

std::optional<int> ArrayTaskRecord::index() const {
  int value = 0;
  const auto [end, error] = std::from_chars(tasks.data(), tasks.data() + tasks.size(), value);
  // The whole text must be one number: 7 gives 7, while 3-9 stops at the dash and gives nothing.
  if (tasks.empty() || error != std::errc{} || end != tasks.data() + tasks.size()) return std::nullopt;
  return value;
}

std::vector<ArrayTaskRecord> parseJobRecords(std::string_view text) {
  std::vector<ArrayTaskRecord> records;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    const std::optional<std::string_view> state = fieldValue(line, "JobState");
    // A line without a job state, such as a blank one, makes no record.
    if (!state) continue;
    ArrayTaskRecord record{std::string(fieldValue(line, "ArrayTaskId").value_or("")), std::string(*state)};
    const std::string_view exit = fieldValue(line, "ExitCode").value_or("0:0");
    const std::size_t colon = exit.find(':');
    // For 0:9 the exit code is 0 and the signal 9. Without a colon the whole text is the exit
    // code.
    record.exitCode = number(exit.substr(0, colon));
    if (colon != std::string_view::npos) record.signal = number(exit.substr(colon + 1));
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace tavrin::cli
