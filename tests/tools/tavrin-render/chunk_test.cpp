/*
 * Checks how a render is split into chunks: chunkFrames cuts the frame list into pieces,
 * parseChunk reads the index and count from an option's text, and chunkIndex finds the index in
 * the environment when the text said auto. Chunks count from 1 throughout.
 */
#include "tavrin-render/frames.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "tavrin-render/wording.h"

namespace tavrin::cli {
namespace {

TEST(Chunk, PiecesCoverTheRangeOnceInOrderAndEvenly) {
  // Some cases have more pieces than frames, such as 3 frames in 5, where two pieces must come out
  // empty.
  const struct {
    int frames;
    int count;
  } cases[] = {{12, 4}, {12, 5}, {1, 1}, {7, 3}, {3, 5}, {1, 8}, {100, 7}, {10, 10}, {1000, 999}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.frames) + " frames in " + std::to_string(c.count));
    std::vector<int> frames(static_cast<std::size_t>(c.frames));
    // Numbering from 1001 keeps frame numbers apart from positions in the list, so a mix-up of the
    // two would show.
    std::iota(frames.begin(), frames.end(), 1001);
    std::vector<int> joined;
    std::size_t smallest = frames.size();
    std::size_t largest = 0;
    for (int k = 1; k <= c.count; ++k) {
      const std::span<const int> piece = chunkFrames(frames, k, c.count);
      joined.insert(joined.end(), piece.begin(), piece.end());
      smallest = std::min(smallest, piece.size());
      largest = std::max(largest, piece.size());
    }
    EXPECT_EQ(joined, frames);
    // 12 frames in 5 pieces must give sizes of 2 and 3 only.
    EXPECT_LE(largest - smallest, 1u);
  }
}

TEST(Chunk, ParsesAnIndexOrAuto) {
  EXPECT_EQ(parseChunk("2/8", "--chunk").index, 2);
  EXPECT_EQ(parseChunk("8/8", "--chunk").count, 8);
  EXPECT_FALSE(parseChunk("auto/3", "--chunk").index);
  // The last text has a valid index, so it is the size of its count that must be refused.
  for (const char* text :
       {"", "2", "0/4", "5/4", "2/0", "-1/4", "1/x", "auto", "Auto/2", "1/4/2", " 1/4", "1/1000001"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(parseChunk(text, "--chunk"), UserError);
  }
}

TEST(Chunk, AutoTakesTheSchedulersIndexFirst) {
  using Variables = std::map<std::string, std::string>;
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
    // Looks variables up in the case's own map, so the variables set where the tests run cannot
    // change the outcome.
    const Environment environment = [&](const char* name) -> std::optional<std::string> {
      const auto found = c.variables.find(name);
      if (found == c.variables.end()) return std::nullopt;
      return found->second;
    };
    if (c.index != 0) {
      // An empty index stands for auto, as parseChunk gives it for "auto/3".
      EXPECT_EQ(chunkIndex({std::nullopt, 4}, environment), c.index);
      continue;
    }
    try {
      chunkIndex({std::nullopt, 4}, environment);
      ADD_FAILURE() << "accepted";
    } catch (const UserError& error) {
      // Searching for a part lets a case name only the words that matter to it.
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace tavrin::cli
