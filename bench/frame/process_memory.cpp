/*
 * Reads this process's resident sizes from /proc/self/status and restarts the peak through
 * /proc/self/clear_refs.
 */
#include "process_memory.h"

#include <fstream>
#include <string>

namespace tavrin::bench {
namespace {

double statusMiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // The colon keeps a field from matching a longer name that begins the same way.
    if (line.starts_with(field + ":")) {
      return std::stod(line.substr(field.size() + 1)) / 1024;  // the kernel counts in kB
    }
  }
  return -1;
}

}  // namespace

double residentMiB() { return statusMiB("VmRSS"); }

double peakResidentMiB() { return statusMiB("VmHWM"); }

bool resetPeakResident() {
  std::ofstream refs("/proc/self/clear_refs");
  refs << "5";
  // Flushed now so that a refused write shows in the stream's state.
  refs.flush();
  return static_cast<bool>(refs);
}

}  // namespace tavrin::bench
