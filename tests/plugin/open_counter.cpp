#include "open_counter.h"

#include <stdexcept>

#if defined(_WIN32)

namespace tavrin::test {

OpenCounter::OpenCounter(const std::filesystem::path&) : descriptor_(-1) {
  throw std::logic_error(kOpensUncountable);
}

OpenCounter::~OpenCounter() = default;

int OpenCounter::opens() { return opens_; }

}  // namespace tavrin::test

#else

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace tavrin::test {

OpenCounter::OpenCounter(const std::filesystem::path& file)
    : descriptor_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  // Closes are watched too: inotify merges an event with an identical one still queued, and
  // open, close, open, close has no two alike in a row.
  if (descriptor_ < 0 || inotify_add_watch(descriptor_, file.c_str(), IN_OPEN | IN_CLOSE) < 0) {
    if (descriptor_ >= 0) {
      close(descriptor_);
    }
    throw std::runtime_error("cannot watch " + file.string() + ": " + std::strerror(errno));
  }
}

OpenCounter::~OpenCounter() { close(descriptor_); }

int OpenCounter::opens() {
  alignas(inotify_event) std::array<char, 4096> buffer{};
  for (;;) {
    const ssize_t length = read(descriptor_, buffer.data(), buffer.size());
    if (length <= 0) {
      return opens_;  // nothing more queued
    }
    for (ssize_t offset = 0; offset < length;) {
      inotify_event event{};
      std::memcpy(&event, buffer.data() + offset, sizeof event);
      if ((event.mask & IN_OPEN) != 0) {
        ++opens_;
      }
      offset += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
    }
  }
}

}  // namespace tavrin::test

#endif
