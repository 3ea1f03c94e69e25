#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace tavrin::cli {

// Values handed on to Slurm, checked before anything is submitted. Each throws UserError naming
// `option` and the text.

// A time as sbatch's --time takes it: MM, MM:SS, HH:MM:SS, D-HH, D-HH:MM or D-HH:MM:SS, or
// UNLIMITED (when `unlimitedAllowed`, returned as zero).
std::chrono::seconds parseSlurmTime(std::string_view text, std::string_view option, bool unlimitedAllowed);

// A partition name, or several separated by commas: letters, digits, '_', '-' and '.'.
std::string parsePartition(std::string_view text, std::string_view option);

}  // namespace tavrin::cli
