#pragma once

#include <string>

namespace tavrin::bench {

// "CPU model, N cores online, affinity {list} (M usable), load averages", for the table's head.
std::string machineLine();

// Restricts the calling process, and every thread it starts from now on, to one processor of
// its affinity mask. False when the mask cannot be read or set.
bool pinToOneCpu();

}  // namespace tavrin::bench
