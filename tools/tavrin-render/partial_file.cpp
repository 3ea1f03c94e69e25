/*
 * Keeps unfinished files from outliving the process, whether it leaves by scope exit or by signal.
 * Each PartialFile claims a slot in a static table that the signal handler walks, and its
 * destructor removes the file itself.
 */
#include "partial_file.h"

#include <linux/limits.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <system_error>
#include <utility>

namespace tavrin::cli {
namespace {

// The names the handlers remove, in storage a handler may read: a fixed table, each entry
// published by its flag only once its name is complete.
struct Slot {
  std::atomic<bool> used{false};
  std::array<char, PATH_MAX> path{};
};
// A handler must not wait on a lock that the interrupted thread may hold.
static_assert(std::atomic<bool>::is_always_lock_free);

std::array<Slot, 4> slots;

int claim(const std::filesystem::path& path) {
  const std::string& name = path.native();
  // The terminator has to fit as well, so the longest name is PATH_MAX - 1 bytes.
  if (name.size() >= PATH_MAX) return -1;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (slots[i].used.load()) continue;
    std::memcpy(slots[i].path.data(), name.c_str(), name.size() + 1);
    slots[i].used.store(true);
    return static_cast<int>(i);
  }
  // Without a slot the file is still removed by the destructor, but not by a signal.
  return -1;
}

void release(int slot) {
  if (slot >= 0) slots[static_cast<std::size_t>(slot)].used.store(false);
}

// Uses only async-signal-safe calls; _exit skips destructors and stream flushing.
extern "C" void removeAndExit(int signal) {
  for (Slot& slot : slots) {
    if (slot.used.load()) ::unlink(slot.path.data());
  }
  ::_exit(128 + signal);
}

void handle(int signal) {
  struct sigaction current {};
  if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = removeAndExit;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  ::sigaction(signal, &action, nullptr);
}

}  // namespace

void removePartialFilesOnSignal() {
  handle(SIGINT);
  handle(SIGTERM);
}

PartialFile::PartialFile(std::filesystem::path path) : path_(std::move(path)), slot_(claim(path_)) {}

PartialFile::~PartialFile() {
  if (!path_.empty()) {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  // Released after the removal, so a signal in between still finds the name.
  release(slot_);
}

void PartialFile::keep() {
  // Setting -1 stops the destructor from freeing a slot that another PartialFile may have claimed
  // since.
  release(std::exchange(slot_, -1));
  path_.clear();
}

}  // namespace tavrin::cli
