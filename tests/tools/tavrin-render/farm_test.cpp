// Render farms: shell words, Slurm's values and records, and the child processes that run them.

#include "tavrin-render/farm.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <system_error>
#include <vector>

#include "support/temp_folder.h"
#include "tavrin-render/wording.h"

namespace tavrin::cli {
namespace {

using namespace std::chrono_literals;

// A real shell gives back every word as it was, in one piece.
TEST(ShellQuote, TheShellReadsEveryWordBackUnchanged) {
  // Unquoted, these words would be expanded, split, cut off as a comment or, like the empty one,
  // dropped from the list.
  const std::vector<std::string> words{
      "plain",
      "",
      "two words",
      "it's",
      "''",
      "'",
      "$HOME",
      "${PATH}",
      "`id`",
      "$(id)",
      "a;b",
      "#comment",
      "x # y",
      "back\\slash",
      "\"double\"",
      "*",
      "~",
      "line\nbreak",
      "tab\there",
      "-n",
      "Blood Moon — totality",
      "!",
  };
  std::string script = "for word in";
  for (const std::string& word : words) script += " " + shellQuoted(word);
  // A NUL ends each printed word because the words themselves contain blanks and line breaks, and
  // a shell word cannot contain a NUL.
  script += "; do printf '%s\\0' \"$word\"; done";
  const CommandResult run = runCommand({"sh", "-c", script}, 10s);
  ASSERT_EQ(run.status, 0) << run.err;
  std::string expected;
  // The character adds a real NUL; a string literal "\0" would count as empty and add nothing.
  for (const std::string& word : words) expected += word + '\0';
  EXPECT_EQ(run.out, expected);
  // Nothing can be escaped inside single quotes, so an apostrophe closes them, follows as \' and
  // opens them again.
  EXPECT_EQ(shellCommand(std::vector<std::string>{"a b", "it's"}), "'a b' 'it'\\''s'");
}

// A bare number means minutes, so 90 is 5400 seconds, while 1:30 is minutes and seconds. After a
// day count the first field is hours: 1-12 is 24 + 12 = 36 hours, or 129600 seconds.
TEST(SlurmValues, TimesReadAsSbatchReadsThem) {
  const struct {
    const char* text;
    long long seconds;
  } cases[] = {
      {"90", 5400},     {"1:30", 90},      {"1:30:00", 5400},  {"2-0", 172800},
      {"1-12", 129600}, {"1-0:30", 88200}, {"1-0:0:5", 86405}, {"UNLIMITED", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The last argument allows UNLIMITED, which comes back as 0. The loop below passes false and
    // expects the same word to be refused.
    EXPECT_EQ(parseSlurmTime(c.text, "--time", true).count(), c.seconds);
  }
  for (const char* text :
       {"", "0", "1:2:3:4", "1h", "-5", "1-", "1--2", ":30", "1-2:3:4:5", "9999999", "UNLIMITED"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(parseSlurmTime(text, "--wait-limit", false), UserError);
  }
}

TEST(SlurmValues, PartitionsArePlainNames) {
  EXPECT_EQ(parsePartition("gpu_a-1.x,cpu", "--partition"), "gpu_a-1.x,cpu");
  // A comma separates names, so a trailing one leaves an empty name. Blanks, quotes and shell
  // characters are refused as well.
  for (const char* text : {"", "a b", "a,", "$(id)", "a;b", "a\nb", "'x'"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(parsePartition(text, "--partition"), UserError);
  }
}

TEST(SlurmJob, ReadsEachTasksStateAndExitCode) {
  // One record to a line; the last line has no fields and gives none, so five lines make four
  // records. The blank in the Command value shows that a piece without an equals sign must not
  // upset the parser.
  const std::vector<ArrayTaskRecord> records = parseJobRecords(
      "JobId=14 ArrayJobId=12 ArrayTaskId=3-4 JobName=tavrin-render JobState=PENDING "
      "Reason=Resources ExitCode=0:0\n"
      "JobId=13 ArrayJobId=12 ArrayTaskId=2 JobState=FAILED Reason=NonZeroExitCode "
      "Dependency=(null) ExitCode=3:0\n"
      "JobId=12 ArrayJobId=12 ArrayTaskId=1 JobState=CANCELLED ExitCode=0:15 Command=/a "
      "b/x.sbatch\n"
      "JobId=15 ArrayJobId=12 ArrayTaskId=5 JobState=COMPLETED ExitCode=0:0\n"
      "no record here\n");
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].tasks, "3-4");
  // Waiting tasks 3 and 4 share one record, so there is no single index to give.
  EXPECT_FALSE(records[0].index());
  EXPECT_FALSE(records[0].ended());
  EXPECT_EQ(records[1].index(), 2);
  EXPECT_TRUE(records[1].ended());
  EXPECT_FALSE(records[1].succeeded());
  EXPECT_EQ(records[1].exitCode, 3);
  // ExitCode holds status and signal: 0:15 is status 0 with signal 15, so a zero status alone does
  // not make a success.
  EXPECT_EQ(records[2].signal, 15);
  EXPECT_FALSE(records[2].succeeded());
  EXPECT_TRUE(records[3].succeeded());
}

TEST(ChildCommand, GivesStatusAndStreamsAndRunsInTheFolder) {
  test::TempFolder folder;
  const CommandResult run =
      runCommand({"sh", "-c", "pwd; echo oops >&2; exit 7"}, 10s, folder.path());
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.status, 7);
  EXPECT_EQ(run.out, folder.path().string() + "\n");
  EXPECT_EQ(run.err, "oops\n");
}

TEST(ChildCommand, KillsAProgramAtTheDeadlineEvenWhenItClosedItsStreams) {
  // The second script closes both streams at once. Reading then ends early, and the deadline must
  // still hold while waiting for the process itself.
  for (const char* script : {"sleep 30", "exec >&- 2>&-; sleep 30"}) {
    SCOPED_TRACE(script);
    const CommandResult run = runCommand({"sh", "-c", script}, 300ms);
    EXPECT_TRUE(run.timedOut);
    // A death by signal is reported as 128 plus the signal's number, here 9 for SIGKILL.
    EXPECT_EQ(run.status, 128 + 9);
  }
}

TEST(ChildCommand, AProgramNotOnThePathCannotStart) {
  try {
    runCommand({"tavrin-no-such-program"}, 1s);
    ADD_FAILURE() << "started";
  } catch (const std::system_error& error) {
    // The failed start has to arrive as an exception, not as a result whose status looks like the
    // program's own.
    EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
  }
}

}  // namespace
}  // namespace tavrin::cli
