#pragma once

#include <string_view>
#include <vector>

namespace tavrin::cli {

// Parses "N", "A-B" or "A-B:STEP" into the frames it names, in order: A, A+STEP, … up to B
// (B itself only when the step lands on it). Any number may be negative: the '-' right after
// the first number separates it from the second, so "-5--1" is −5 to −1 and "-3-2" is −3 to 2.
// STEP is at least 1; A after B is an empty range. At most kMaxFrames frames.
// Throws UserError naming the text for anything else.
std::vector<int> parseFrameRange(std::string_view text);

inline constexpr int kMaxFrames = 1'000'000;

}  // namespace tavrin::cli
