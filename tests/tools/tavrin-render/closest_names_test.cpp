/*
 * Matches mistyped words against a list of known names and checks the hint built from the matches.
 * closestNames is run over a table of words against the shared kNames, and didYouMean then gets
 * some of the same words, so a change in ranking shows in both tests. The order of kNames matters,
 * because equally near names keep it.
 */
#include "tavrin-render/command_line.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tavrin::cli {
namespace {

const std::vector<std::string> kNames = {"brightness", "phase", "phaseAngle", "cloudCover", "cloudSpeed", "centerX", "centerY"};

TEST(ClosestNames, NearestFirstIgnoringCase) {
  const struct {
    const char* word;
    std::vector<std::string> expected;
  } cases[] = {
      {"brigtness", {"brightness"}},               // a letter missing
      {"BRIGHTNESS", {"brightness"}},              // case only
      {"pahse", {"phase"}},                        // neighbours swapped count once
      {"centerx", {"centerX", "centerY"}},         // nearer first
      {"centerZ", {"centerX", "centerY"}},         // ties in the list's order
      {"cloudCovr", {"cloudCover"}},
      {"zoom", {}},                                // nothing close
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(closestNames(c.word, kNames), c.expected);
  }
  // The third argument caps the result: centerX and centerY are both one letter away from centerZ,
  // and a cap of 1 keeps the one listed first.
  EXPECT_EQ(closestNames("centerZ", kNames, 1), std::vector<std::string>{"centerX"});
}

TEST(ClosestNames, DidYouMeanListsTheSuggestions) {
  EXPECT_EQ(didYouMean("brigtness", kNames), " (did you mean 'brightness'?)");
  EXPECT_EQ(didYouMean("centerZ", kNames), " (did you mean 'centerX' or 'centerY'?)");
  EXPECT_EQ(didYouMean("centerZ", std::vector<std::string>{"centerX", "centerY", "center"}),
            " (did you mean 'centerX', 'centerY' or 'center'?)");
  EXPECT_EQ(didYouMean("zoom", kNames), "");
}

}  // namespace
}  // namespace tavrin::cli
