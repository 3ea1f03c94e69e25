#pragma once

// A tool's command line as UTF-8 text, whatever the system: on Windows it is read as UTF-16
// (not in the ANSI code page main's argv is in), so that any file name can be given.

#include <string>
#include <vector>

namespace tavrin::tools {

// The arguments after the program's name.
std::vector<std::string> commandLineArguments(int argc, char** argv);

}  // namespace tavrin::tools
