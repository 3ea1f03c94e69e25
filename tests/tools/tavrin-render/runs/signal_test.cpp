// SIGINT and SIGTERM end a run with status 130 and 143 and leave no partly written frame.

#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "tools/tavrin-render/runs/run_tool.h"

namespace tavrin::test {
namespace {

bool hasPartialFile(const TempFolder& folder) {
  const auto entries = folder.entries();
  return std::ranges::any_of(
      entries, [](const std::string& name) { return name.find(".partial-") != std::string::npos; });
}

// Waits for the frame's temporary file to appear, then sends the signal: whether the run was
// ended while writing it.
bool signalWhileWriting(const TempFolder& folder, ToolProcess& tool, int signal) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < giveUp) {
    if (hasPartialFile(folder)) {
      kill(tool.pid(), signal);
      return true;
    }
    if (!folder.entries().empty()) return false;  // the frame is already in place
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

TEST(Signals, EndTheRunWithTheirStatusAndLeaveNoPartialFile) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    bool landed = false;
    for (int attempt = 0; attempt < 5 && !landed; ++attempt) {
      TempFolder folder;
      ToolProcess tool({"--size", "2048x2048", "-o", (folder / "moon.exr").string()});
      const bool sent = signalWhileWriting(folder, tool, signal);
      const ToolRun run = tool.wait();
      EXPECT_FALSE(hasPartialFile(folder));
      if (!sent || run.exitCode == 0) continue;  // the frame was done first: try again
      EXPECT_EQ(run.exitCode, 128 + signal) << run.err;
      EXPECT_EQ(folder.entries(), std::vector<std::string>{});
      landed = true;
    }
    EXPECT_TRUE(landed) << "the signal never arrived while the frame was written";
  }
}

}  // namespace
}  // namespace tavrin::test
