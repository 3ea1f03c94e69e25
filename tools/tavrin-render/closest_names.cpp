/*
 * Finds the names that a mistyped word most likely meant and words them as a hint. closestNames()
 * measures the edit distance to each name, drops the distant ones and sorts the rest; didYouMean()
 * passes the result on to didYouMeanText() for the wording.
 */
#include "closest_names.h"

#include <algorithm>
#include <cctype>

#include "in_quotes.h"

namespace tavrin::cli {
namespace {

// std::tolower is undefined for negative values other than EOF, hence the unsigned char.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Optimal string alignment distance over lower-cased characters, three rows at a time.
std::size_t editDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> beforePrevious(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const bool same = lower(a[i - 1]) == lower(b[j - 1]);
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
      // Two swapped neighbours cost one edit on top of the distance two rows and two columns back,
      // so "sacle" is 1 from "scale", not 2.
      const bool swapped = i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1]);
      if (swapped) current[j] = std::min(current[j], beforePrevious[j - 2] + 1);
    }
    // Shifts the rows by swapping buffers: the finished row becomes previous, and the oldest is
    // reused for the next. The answer is therefore in previous after the loop.
    std::swap(beforePrevious, previous);
    std::swap(previous, current);
  }
  return previous[b.size()];
}

}  // namespace

std::vector<std::string> closestNames(std::string_view word, std::span<const std::string> names,
                                      std::size_t count) {
  // A word of 6 characters allows 2 edits, one of 12 allows 4.
  const std::size_t limit = std::max<std::size_t>(2, word.size() / 3);
  struct Candidate {
    std::size_t distance;
    const std::string* name;
  };
  std::vector<Candidate> candidates;
  for (const std::string& name : names) {
    const std::size_t distance = editDistance(word, name);
    if (distance <= limit) candidates.push_back({distance, &name});
  }
  // Stable, so equal distances keep the order of names.
  std::ranges::stable_sort(candidates, {}, &Candidate::distance);
  std::vector<std::string> closest;
  for (std::size_t i = 0; i < std::min(count, candidates.size()); ++i) closest.push_back(*candidates[i].name);
  return closest;
}

std::string didYouMean(std::string_view word, std::span<const std::string> names) {
  return didYouMeanText(closestNames(word, names));
}

std::string didYouMeanText(std::span<const std::string> suggestions) {
  if (suggestions.empty()) return "";
  std::string hint = " (did you mean ";
  for (std::size_t i = 0; i < suggestions.size(); ++i) {
    if (i > 0) hint += i + 1 == suggestions.size() ? " or " : ", ";
    hint += inQuotes(suggestions[i]);
  }
  return hint + "?)";
}

}  // namespace tavrin::cli
