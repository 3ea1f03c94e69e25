#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::cli {

// The names nearest to a mistyped word, for "did you mean" hints: by edit distance ignoring
// case (insertions, deletions, substitutions and swaps of neighbours each count 1), nearest
// first, ties in the list's order; only names within max(2, length of the word / 3) edits.
std::vector<std::string> closestNames(std::string_view word, std::span<const std::string> names,
                                      std::size_t count = 3);

// " (did you mean 'a'?)", " (did you mean 'a' or 'b'?)", " (did you mean 'a', 'b' or 'c'?)",
// or "" when nothing is close.
std::string didYouMean(std::string_view word, std::span<const std::string> names);

// The same hint for a list of suggestions; "" for none.
std::string didYouMeanText(std::span<const std::string> suggestions);

}  // namespace tavrin::cli
