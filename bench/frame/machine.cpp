/*
 * Describes the processor, the CPUs open to the process and the load in one line, and can narrow
 * the process to a single CPU. The facts come from /proc and the scheduler's affinity mask, with a
 * fallback wording for a CPU model, mask or load that cannot be read.
 */
#include "machine.h"

#include <sched.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace tavrin::bench {
namespace {

std::string cpuModel() {
  std::ifstream info("/proc/cpuinfo");
  for (std::string line; std::getline(info, line);) {
    if (line.starts_with("model name")) {
      const std::size_t colon = line.find(':');
      // Skips the colon and the space after it, so "model name : X" gives "X".
      return colon == std::string::npos ? line : line.substr(colon + 2);
    }
  }
  return "unknown CPU";
}

// The mask as ranges, "0-14" or "0,2,4-7".
std::string cpuList(const cpu_set_t& set) {
  std::string list;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &set)) {
      continue;
    }
    int last = cpu;
    // Follows the run of set bits: from CPU 4 with 4 to 7 set, `last` ends at 7 and "4-7" is
    // written.
    while (last + 1 < CPU_SETSIZE && CPU_ISSET(last + 1, &set)) {
      ++last;
    }
    list += (list.empty() ? "" : ",") + std::to_string(cpu);
    if (last > cpu) {
      list += "-" + std::to_string(last);
    }
    // The loop's own increment then moves past the range, so no CPU is listed twice.
    cpu = last;
  }
  return list;
}

std::string loadAverages() {
  std::ifstream file("/proc/loadavg");
  double one = 0;
  double five = 0;
  double fifteen = 0;
  if (!(file >> one >> five >> fifteen)) {
    return "load unknown";
  }
  std::ostringstream text;
  text << "load " << one << " " << five << " " << fifteen;
  return text.str();
}

}  // namespace

std::string machineLine() {
  std::ostringstream line;
  line << "Machine: " << cpuModel() << ", " << sysconf(_SC_NPROCESSORS_ONLN) << " cores online, ";
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    line << "affinity " << cpuList(set) << " (" << CPU_COUNT(&set) << " usable)";
  } else {
    line << "affinity unknown";
  }
  line << ", " << loadAverages();
  return line.str();
}

bool pinToOneCpu() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) {
    return false;
  }
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    // Takes the lowest CPU of the present mask, which need not be 0: with 4-7 allowed it is 4.
    if (CPU_ISSET(cpu, &set)) {
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(cpu, &one);
      // Pid 0 means the calling thread. Threads already running keep their masks, so this must
      // come before others are started.
      return sched_setaffinity(0, sizeof one, &one) == 0;
    }
  }
  return false;
}

}  // namespace tavrin::bench
