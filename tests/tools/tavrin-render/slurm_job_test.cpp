/*
 * Feeds parseJobRecords a listing with one job record per line and checks the tasks, state and
 * exit values read from it.
 */
#include "tavrin-render/farm.h"

#include <gtest/gtest.h>

namespace tavrin::cli {
namespace {

TEST(SlurmJob, ReadsEachTasksStateAndExitCode) {
  // ExitCode is the exit code and then the signal: 3:0 is exit code 3, 0:15 is signal 15.
  const std::vector<ArrayTaskRecord> records = parseJobRecords(
      "JobId=14 ArrayJobId=12 ArrayTaskId=3-4 JobName=tavrin-render JobState=PENDING Reason=Resources ExitCode=0:0\n"
      "JobId=13 ArrayJobId=12 ArrayTaskId=2 JobState=FAILED Reason=NonZeroExitCode Dependency=(null) ExitCode=3:0\n"
      "JobId=12 ArrayJobId=12 ArrayTaskId=1 JobState=CANCELLED ExitCode=0:15 Command=/a b/x.sbatch\n"
      "JobId=15 ArrayJobId=12 ArrayTaskId=5 JobState=COMPLETED ExitCode=0:0\n"
      "no record here\n");
  // The fifth line holds no record and is passed over.
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].tasks, "3-4");
  // A record for tasks 3-4 has no single index.
  EXPECT_FALSE(records[0].index());
  EXPECT_FALSE(records[0].ended());
  EXPECT_EQ(records[1].index(), 2);
  EXPECT_TRUE(records[1].ended());
  EXPECT_FALSE(records[1].succeeded());
  EXPECT_EQ(records[1].exitCode, 3);
  EXPECT_EQ(records[2].signal, 15);
  EXPECT_FALSE(records[2].succeeded());
  EXPECT_TRUE(records[3].succeeded());
}

}  // namespace
}  // namespace tavrin::cli
