#pragma once

// The built tavrin-render run without a shell, as a user runs it from a terminal (standard
// output and error go to files, so no progress bar is drawn).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_folder.h"

namespace tavrin::test {

using ToolRun = ChildRun;

// Limits the run starts under.
struct ToolLimits {
  std::optional<std::uint64_t> fileSize{};      // bytes a file may grow to; beyond, writes: EFBIG
  std::optional<std::uint64_t> addressSpace{};  // bytes of memory it may map; beyond, no memory
};

inline ChildSetup toolSetup(ToolLimits limits, const EnvironmentChanges& environment) {
  ChildSetup setup;
  setup.environment = environment;
  setup.fileSize = limits.fileSize;
  setup.addressSpace = limits.addressSpace;
  return setup;
}

class ToolProcess : public ChildProcess {
 public:
  explicit ToolProcess(const std::vector<std::string>& arguments, ToolLimits limits = {},
                       const EnvironmentChanges& environment = {})
      : ChildProcess(TAVRIN_RENDER_TOOL, arguments, toolSetup(limits, environment)) {}
};

// The arguments followed by more.
inline std::vector<std::string> with(std::vector<std::string> arguments,
                                     const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// The arguments with those that have '@' in front naming a file in the folder.
inline std::vector<std::string> inFolder(const TempFolder& folder,
                                         const std::vector<std::string>& arguments) {
  std::vector<std::string> resolved;
  for (const std::string& argument : arguments) {
    resolved.push_back(argument.starts_with('@') ? (folder / argument.substr(1)).string()
                                                 : argument);
  }
  return resolved;
}

inline ToolRun runTool(const std::vector<std::string>& arguments, ToolLimits limits = {},
                       const EnvironmentChanges& environment = {}) {
  return ToolProcess(arguments, limits, environment).wait();
}

}  // namespace tavrin::test
