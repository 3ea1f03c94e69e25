/*
 * Checks how time limits and partition names are read from option text, and that malformed text
 * throws UserError.
 */
#include "tavrin-render/farm.h"

#include <gtest/gtest.h>

#include "tavrin-render/wording.h"

namespace tavrin::cli {
namespace {

TEST(SlurmValues, TimesReadAsSbatchReadsThem) {
  // A lone number is minutes, but after a day part it is hours: 1-12 is 86400 + 12 * 3600 =
  // 129600.
  const struct {
    const char* text;
    long long seconds;
  } cases[] = {
      {"90", 5400},     {"1:30", 90},      {"1:30:00", 5400},  {"2-0", 172800},
      {"1-12", 129600}, {"1-0:30", 88200}, {"1-0:0:5", 86405}, {"UNLIMITED", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The last argument admits UNLIMITED, which reads as 0; with false it is refused.
    EXPECT_EQ(parseSlurmTime(c.text, "--time", true).count(), c.seconds);
  }
  for (const char* text : {"", "0", "1:2:3:4", "1h", "-5", "1-", "1--2", ":30", "1-2:3:4:5", "9999999", "UNLIMITED"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(parseSlurmTime(text, "--wait-limit", false), UserError);
  }
}

TEST(SlurmValues, PartitionsArePlainNames) {
  // Commas may join several names, but not end the list.
  EXPECT_EQ(parsePartition("gpu_a-1.x,cpu", "--partition"), "gpu_a-1.x,cpu");
  for (const char* text : {"", "a b", "a,", "$(id)", "a;b", "a\nb", "'x'"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(parsePartition(text, "--partition"), UserError);
  }
}

}  // namespace
}  // namespace tavrin::cli
