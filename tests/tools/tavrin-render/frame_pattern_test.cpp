/*
 * Checks how a file name carries a frame number: as a run of # signs, as %d or as a zero-padded
 * field such as %04d, with %% for a plain percent sign. expandFramePattern fills the number in,
 * while hasFramePattern tells whether there is a place for one. Both refuse other percent
 * sequences, so the last test sends each bad name through the two of them.
 */
#include "tavrin-render/frames.h"

#include <string>

#include <gtest/gtest.h>

#include "tavrin-render/wording.h"

namespace tavrin::cli {
namespace {

TEST(FramePattern, ExpandsHashRunsAndPrintfFields) {
  const struct {
    const char* name;
    int frame;
    const char* expected;
  } cases[] = {
      {"shot.####.exr", 12, "shot.0012.exr"},
      {"shot.%04d.exr", 12, "shot.0012.exr"},
      {"shot.%d.png", 12, "shot.12.png"},
      {"shot.#.exr", 1234, "shot.1234.exr"},      // the run is a minimum width
      {"shot.####.exr", -5, "shot.-005.exr"},     // the sign counts in the width, as in printf
      {"v##/f.%03d.exr", 7, "v07/f.007.exr"},     // every field
      {"100%%.####.png", 3, "100%.0003.png"},
      {"plate.exr", 12, "plate.exr"},
  };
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
  EXPECT_FALSE(hasFramePattern("100%%.png"));
}

TEST(FramePattern, RefusesOtherPercentSequences) {
  const struct {
    const char* name;
    const char* sequence;
  } cases[] = {
      {"shot.%s.exr", "'%s'"}, {"shot.%5d.exr", "'%5d'"}, {"shot.%-4d.exr", "'%-4d'"},
      {"%x.png", "'%x'"},      {"%n%n%n", "'%n'"},         {"shot.%", "'%'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The unary plus turns each lambda into a plain function pointer. Without it the two have
    // different types and the braced list has no common element type.
    for (const auto& call : {+[](const char* name) { hasFramePattern(name); },
                             +[](const char* name) { expandFramePattern(name, 1); }}) {
      try {
        call(c.name);
        ADD_FAILURE() << "accepted";
      } catch (const UserError& error) {
        const std::string message = error.what();
        // The message has to quote the whole name as well as the sequence at fault.
        EXPECT_NE(message.find(std::string("'") + c.name + "'"), std::string::npos) << message;
        EXPECT_NE(message.find(std::string("unsupported ") + c.sequence), std::string::npos) << message;
      }
    }
  }
}

}  // namespace
}  // namespace tavrin::cli
