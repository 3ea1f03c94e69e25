// The frames of a run: ranges, frame numbers in file names, chunks and the progress line.

#include "tavrin-render/frames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "tavrin-render/wording.h"

namespace tavrin::cli {
namespace {

using Seconds = std::chrono::duration<double>;

// In -5--3 the first and third hyphens are signs and the second separates the ends. The last row
// ends at the largest int, where a loop that adds the step before it compares would overflow.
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

// A number too large for an int, such as 99999999999, counts as malformed. A step of -1 is read as
// a number first and refused for its value. 0-2000000 would be 2000001 frames, above the limit of
// a million.
TEST(FrameRange, RefusesMalformedAndEmptyRanges) {
  const std::string forms = "expected N, A-B or A-B:STEP";
  const struct {
    const char* text;
    std::string reason;
  } cases[] = {
      {"", forms},
      {"a", forms},
      {"1-", forms},
      {"1-3:", forms},
      {"1 - 3", forms},
      {"1-3:2x", forms},
      {"1,3", forms},
      {"--1", forms},
      {"+1", forms},
      {"99999999999", forms},
      {"1-3:0", "the step must be at least 1"},
      {"1-3:-1", "the step must be at least 1"},
      {"5-1", "empty (the first frame comes after the last)"},
      {"0-2000000", "more than 1000000 frames"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      parseFrameRange(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const UserError& error) {
      const std::string prefix = std::string("frame range '") + c.text + "': " + c.reason;
      EXPECT_EQ(std::string(error.what()).substr(0, prefix.size()), prefix);
    }
  }
}

TEST(FramePattern, ExpandsHashRunsAndPrintfFields) {
  const struct {
    const char* name;
    int frame;
    const char* expected;
  } cases[] = {
      {"shot.####.exr", 12, "shot.0012.exr"},
      {"shot.%04d.exr", 12, "shot.0012.exr"},
      {"shot.%d.png", 12, "shot.12.png"},
      {"shot.#.exr", 1234, "shot.1234.exr"},   // the run is a minimum width
      {"shot.####.exr", -5, "shot.-005.exr"},  // the sign counts in the width, as in printf
      {"v##/f.%03d.exr", 7, "v07/f.007.exr"},  // every field
      {"100%%.####.png", 3, "100%.0003.png"},
      {"plate.exr", 12, "plate.exr"},
  };
  // A field sets a minimum width: 12 in four places is 0012, 1234 in one place is still written in
  // full, and -5 in four places is -005, as the sign takes one of them.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(expandFramePattern(c.name, c.frame), c.expected);
  }
}

TEST(FramePattern, TellsNamesWithAFrameNumberApart) {
  EXPECT_TRUE(hasFramePattern("shot.####.exr"));
  EXPECT_TRUE(hasFramePattern("shot.%04d.exr"));
  EXPECT_TRUE(hasFramePattern("%d"));
  EXPECT_FALSE(hasFramePattern("moon.png"));
  // A doubled percent sign stands for one plain sign, so this name has no place for a number.
  EXPECT_FALSE(hasFramePattern("100%%.png"));
}

TEST(FramePattern, RefusesOtherPercentSequences) {
  const struct {
    const char* name;
    const char* sequence;
  } cases[] = {
      {"shot.%s.exr", "'%s'"}, {"shot.%5d.exr", "'%5d'"}, {"shot.%-4d.exr", "'%-4d'"},
      {"%x.png", "'%x'"},      {"%n%n%n", "'%n'"},        {"shot.%", "'%'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // hasFramePattern is tried as well, so a bad name is refused as soon as it is looked at and
    // not only when a frame is filled in.
    for (const auto& call : {+[](const char* name) { hasFramePattern(name); },
                             +[](const char* name) { expandFramePattern(name, 1); }}) {
      try {
        call(c.name);
        ADD_FAILURE() << "accepted";
      } catch (const UserError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(std::string("'") + c.name + "'"), std::string::npos) << message;
        EXPECT_NE(message.find(std::string("unsupported ") + c.sequence), std::string::npos)
            << message;
      }
    }
  }
}

// Twelve frames in five pieces make two of three and three of two. With more pieces than frames,
// as for 1 in 8, the surplus pieces are empty and still valid.
TEST(Chunk, PiecesCoverTheRangeOnceInOrderAndEvenly) {
  const struct {
    int frames;
    int count;
  } cases[] = {{12, 4}, {12, 5}, {1, 1}, {7, 3}, {3, 5}, {1, 8}, {100, 7}, {10, 10}, {1000, 999}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.frames) + " frames in " + std::to_string(c.count));
    std::vector<int> frames(static_cast<std::size_t>(c.frames));
    // Frames start at 1001, so a piece that held positions instead of frame numbers would show.
    std::iota(frames.begin(), frames.end(), 1001);
    std::vector<int> joined;
    // The starting values are the extremes the other way round, so the first piece sets both.
    std::size_t smallest = frames.size();
    std::size_t largest = 0;
    for (int k = 1; k <= c.count; ++k) {
      const std::span<const int> piece = chunkFrames(frames, k, c.count);
      // Joining the pieces in order and comparing with the whole list catches a gap, an overlap
      // and a swapped piece together.
      joined.insert(joined.end(), piece.begin(), piece.end());
      smallest = std::min(smallest, piece.size());
      largest = std::max(largest, piece.size());
    }
    EXPECT_EQ(joined, frames);
    EXPECT_LE(largest - smallest, 1u);
  }
}

// Pieces are numbered from 1 up to the count, so 8/8 is the last one and 0/4 and 5/4 are refused.
// With auto the index stays empty until chunkIndex finds it in the environment.
TEST(Chunk, ParsesAnIndexOrAuto) {
  EXPECT_EQ(parseChunk("2/8", "--chunk").index, 2);
  EXPECT_EQ(parseChunk("8/8", "--chunk").count, 8);
  EXPECT_FALSE(parseChunk("auto/3", "--chunk").index);
  for (const char* text : {"", "2", "0/4", "5/4", "2/0", "-1/4", "1/x", "auto", "Auto/2", "1/4/2",
                           " 1/4", "1/1000001"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(parseChunk(text, "--chunk"), UserError);
  }
}

TEST(Chunk, AutoTakesTheSchedulersIndexFirst) {
  using Variables = std::map<std::string, std::string>;
  // In the first row both variables are set, to 3 and 1, and the scheduler's 3 wins.
  const struct {
    Variables variables;
    int index;  // 0: refused
    std::string message;
  } cases[] = {
      {{{"SLURM_ARRAY_TASK_ID", "3"}, {"TAVRIN_CHUNK", "1"}}, 3, ""},
      {{{"TAVRIN_CHUNK", "4"}}, 4, ""},
      {{}, 0, "--chunk auto/4: neither SLURM_ARRAY_TASK_ID nor TAVRIN_CHUNK is set"},
      {{{"SLURM_ARRAY_TASK_ID", "0"}},
       0,
       "--chunk auto/4: SLURM_ARRAY_TASK_ID is '0', expected a whole number from 1 to 4"},
      {{{"TAVRIN_CHUNK", "5"}}, 0, "TAVRIN_CHUNK is '5'"},
      {{{"TAVRIN_CHUNK", "2 "}}, 0, "TAVRIN_CHUNK is '2 '"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Looks variables up in the row's own map, so the variables of the process running the tests
    // cannot change the outcome.
    const Environment environment = [&](const char* name) -> std::optional<std::string> {
      const auto found = c.variables.find(name);
      if (found == c.variables.end()) return std::nullopt;
      return found->second;
    };
    if (c.index != 0) {
      // An empty index with a count of 4 is what auto/4 stands for.
      EXPECT_EQ(chunkIndex({std::nullopt, 4}, environment), c.index);
      continue;
    }
    try {
      chunkIndex({std::nullopt, 4}, environment);
      ADD_FAILURE() << "accepted";
    } catch (const UserError& error) {
      // Searches for part of the message, as some rows give the full wording and others only the
      // variable and its value.
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

TEST(ProgressBar, LineShowsFramesRateAndTimeLeft) {
  // With no frame done there is no rate to divide by, so both the rate and the time left are
  // missing.
  EXPECT_EQ(progressLine(0, 12, Seconds(0)), "[--------------------]  0/12 frames");
  // Three frames in 2 seconds are 1.5 a second, and the nine left take 9 / 1.5 = 6 seconds. The
  // bar has 20 places, of which 20 * 3 / 12 = 5 are filled.
  EXPECT_EQ(progressLine(3, 12, Seconds(2)),
            "[#####---------------]  3/12 frames  1.50 fps  0:06 left");
  EXPECT_EQ(progressLine(40, 100, Seconds(2)),
            "[########------------]  40/100 frames  20.0 fps  0:03 left");
  // The rate, 0.00025, prints as 0.00, but the time left must come from the unrounded value: one
  // more frame at 4000 seconds is 1:06:40.
  EXPECT_EQ(progressLine(1, 2, Seconds(4000)),
            "[##########----------] 1/2 frames  0.00 fps  1:06:40 left");
  EXPECT_EQ(progressLine(12, 12, Seconds(65)),
            "[####################] 12/12 frames  0.18 fps  1:05 total");
}

TEST(ProgressBar, DrawsOnlyWhenEnabledAndEndsItsLine) {
  std::ostringstream drawn;
  std::ostringstream silent;
  {
    // The block destroys both bars before their text is checked, so whatever a bar writes at its
    // end is included.
    ProgressBar shown(2, drawn, true);
    ProgressBar hidden(2, silent, false);
    for (ProgressBar* bar : {&shown, &hidden}) {
      bar->frameDone();
      bar->frameDone();
    }
  }
  EXPECT_EQ(silent.str(), "");
  const std::string text = drawn.str();
  // The carriage return takes the cursor back to the start, so each drawing covers the one before;
  // the line break at the end keeps later output off the bar.
  EXPECT_EQ(text.front(), '\r');
  // However quickly the frames finish, the final count has to be drawn.
  EXPECT_NE(text.find("2/2 frames"), std::string::npos);
  EXPECT_EQ(text.back(), '\n');
}

}  // namespace
}  // namespace tavrin::cli
