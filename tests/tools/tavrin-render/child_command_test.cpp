/*
 * Runs real shell commands through runCommand and checks three outcomes: an exit status with both
 * streams caught, a kill at the time limit, and an exception when the program cannot be started.
 */
#include "tavrin-render/farm.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <system_error>

#include "support/temp_folder.h"

namespace tavrin::cli {
namespace {

using namespace std::chrono_literals;

TEST(ChildCommand, GivesStatusAndStreamsAndRunsInTheFolder) {
  test::TempFolder folder;
  const CommandResult run = runCommand({"sh", "-c", "pwd; echo oops >&2; exit 7"}, 10s, folder.path());
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.status, 7);
  EXPECT_EQ(run.out, folder.path().string() + "\n");
  EXPECT_EQ(run.err, "oops\n");
}

TEST(ChildCommand, KillsAProgramAtTheDeadlineEvenWhenItClosedItsStreams) {
  // The second script closes both streams at once and sleeps on, so their end must not be taken
  // for the program's end.
  for (const char* script : {"sleep 30", "exec >&- 2>&-; sleep 30"}) {
    SCOPED_TRACE(script);
    const CommandResult run = runCommand({"sh", "-c", script}, 300ms);
    EXPECT_TRUE(run.timedOut);
    // 9 is SIGKILL.
    EXPECT_EQ(run.status, 128 + 9);
  }
}

TEST(ChildCommand, AProgramNotOnThePathCannotStart) {
  try {
    runCommand({"tavrin-no-such-program"}, 1s);
    ADD_FAILURE() << "started";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
  }
}

}  // namespace
}  // namespace tavrin::cli
