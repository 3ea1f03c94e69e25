#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavrin::cli {

// `label`, then `text` wrapped at word boundaries into lines of at most `width` characters, each
// starting at `column` (the first beside the label when it fits, else on the next line). Ends
// with a newline. Widths count bytes: the texts are ASCII.
std::string hangingIndent(std::string_view label, std::string_view text, std::size_t column, std::size_t width);

}  // namespace tavrin::cli
