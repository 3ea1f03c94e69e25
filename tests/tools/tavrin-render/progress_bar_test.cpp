/*
 * Checks the text of a progress line for given counts and elapsed times, then the drawing of a
 * whole bar into string streams.
 */
#include "tavrin-render/frames.h"

#include <chrono>
#include <sstream>

#include <gtest/gtest.h>

namespace tavrin::cli {
namespace {

using Seconds = std::chrono::duration<double>;

TEST(ProgressBar, LineShowsFramesRateAndTimeLeft) {
  EXPECT_EQ(progressLine(0, 12, Seconds(0)), "[--------------------]  0/12 frames");
  // Three of 12 frames fill 3 * 20 / 12 = 5 marks; 3 frames in 2 s are 1.5 fps, so the other 9
  // need 6 s.
  EXPECT_EQ(progressLine(3, 12, Seconds(2)), "[#####---------------]  3/12 frames  1.50 fps  0:06 left");
  EXPECT_EQ(progressLine(40, 100, Seconds(2)), "[########------------]  40/100 frames  20.0 fps  0:03 left");
  // The rate shows as 0.00, yet the time left comes from the unrounded one: 4000 s.
  EXPECT_EQ(progressLine(1, 2, Seconds(4000)), "[##########----------] 1/2 frames  0.00 fps  1:06:40 left");
  EXPECT_EQ(progressLine(12, 12, Seconds(65)), "[####################] 12/12 frames  0.18 fps  1:05 total");
}

TEST(ProgressBar, DrawsOnlyWhenEnabledAndEndsItsLine) {
  std::ostringstream drawn;
  std::ostringstream silent;
  {
    ProgressBar shown(2, drawn, true);
    ProgressBar hidden(2, silent, false);
    for (ProgressBar* bar : {&shown, &hidden}) {
      bar->frameDone();
      bar->frameDone();
    }
  }
  // Both bars have been destroyed by now, so their output is complete.
  EXPECT_EQ(silent.str(), "");
  const std::string text = drawn.str();
  EXPECT_EQ(text.front(), '\r');
  EXPECT_NE(text.find("2/2 frames"), std::string::npos);
  EXPECT_EQ(text.back(), '\n');
}

}  // namespace
}  // namespace tavrin::cli
