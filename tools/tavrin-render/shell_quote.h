#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tavrin::cli {

// A word for a POSIX shell that stands for exactly `word`, whatever bytes it holds: in single
// quotes, each ' written as '\'' (close, escaped quote, reopen).
std::string shellQuoted(std::string_view word);

// The words, each quoted, separated by spaces.
std::string shellCommand(std::span<const std::string> words);

}  // namespace tavrin::cli
