/*
 * Copies argv unchanged after the program's name; argc may be 0.
 */
#include "arguments.h"

namespace tavrin::tools {

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

}  // namespace tavrin::tools
