/*
 * Checks that the text of a frame range becomes the list of its frames, and that bad text is
 * refused with a reason. Both tests run a table through parseFrameRange: the first compares lists,
 * the second the start of the UserError's message. A hyphen serves as separator and as minus sign,
 * which is why several rows have negative frames.
 */
#include "tavrin-render/frames.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tavrin-render/wording.h"

namespace tavrin::cli {
namespace {

TEST(FrameRange, ListsTheFramesInOrder) {
  const struct {
    const char* text;
    std::vector<int> frames;
  } cases[] = {
      {"12", {12}},
      {"0", {0}},
      {"-7", {-7}},
      {"1-4", {1, 2, 3, 4}},
      {"7-7", {7}},
      {"1-10:4", {1, 5, 9}},  // the last frame only when the step lands on it
      {"0-6:3", {0, 3, 6}},
      {"-5--3", {-5, -4, -3}},
      {"-2-1", {-2, -1, 0, 1}},
      {"2147483646-2147483647", {2147483646, 2147483647}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseFrameRange(c.text), c.frames);
  }
}

TEST(FrameRange, RefusesMalformedAndEmptyRanges) {
  const std::string forms = "expected N, A-B or A-B:STEP";
  const struct {
    const char* text;
    std::string reason;
  } cases[] = {
      {"", forms},         {"a", forms},          {"1-", forms},          {"1-3:", forms},
      {"1 - 3", forms},    {"1-3:2x", forms},     {"1,3", forms},         {"--1", forms},
      {"+1", forms},       {"99999999999", forms}, {"1-3:0", "the step must be at least 1"},
      {"1-3:-1", "the step must be at least 1"},  {"5-1", "empty (the first frame comes after the last)"},
      {"0-2000000", "more than 1000000 frames"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      parseFrameRange(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const UserError& error) {
      // The comparison stops at the prefix's length, so the message may go on after the reason.
      const std::string prefix = std::string("frame range '") + c.text + "': " + c.reason;
      EXPECT_EQ(std::string(error.what()).substr(0, prefix.size()), prefix);
    }
  }
}

}  // namespace
}  // namespace tavrin::cli
