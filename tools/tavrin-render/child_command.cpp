/*
 * Runs one program to its end or to a deadline and collects what it prints. runCommand() ties the
 * child's output and error streams to two pipes, drains both in one poll loop until they close,
 * then waits for the exit under the same deadline. Reading both together matters: a child blocked
 * on a full pipe that nobody reads would never end. Small owner types close descriptors and free
 * the spawn actions when an error throws midway.
 */
#include "child_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>
#include <utility>

extern char** environ;

namespace tavrin::cli {
namespace {

using Clock = std::chrono::steady_clock;

// Sole owner of a file descriptor, with -1 for none. A move leaves -1 behind, so the same number
// is not closed twice, by which time it could belong to another file.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    reset();
    fd_ = std::exchange(other.fd_, -1);
    return *this;
  }
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  Descriptor read;
  Descriptor write;
};

[[noreturn]] void fail(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

Pipe makePipe() {
  std::array<int, 2> ends{};
  // Close-on-exec keeps the original pipe ends out of the child; the copies dup2 makes on its
  // standard streams lack the flag and survive.
  if (::pipe2(ends.data(), O_CLOEXEC) != 0) fail(errno, "pipe");
  return {Descriptor(ends[0]), Descriptor(ends[1])};
}

class SpawnActions {
 public:
  SpawnActions() {
    if (const int error = posix_spawn_file_actions_init(&actions_); error != 0) fail(error, "posix_spawn");
  }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;

  // The posix_spawn family returns its error number instead of setting errno.
  void check(int error) {
    if (error != 0) fail(error, "posix_spawn");
  }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// Reads what is ready on the open descriptors into their texts; an ended stream is closed.
void drain(std::array<Descriptor*, 2> streams, std::array<std::string*, 2> texts, int waitMs) {
  std::array<pollfd, 2> fds{};
  // poll() ignores negative descriptors, so a stream already closed can keep its slot.
  for (std::size_t i = 0; i < 2; ++i) fds[i] = {streams[i]->get(), POLLIN, 0};
  if (::poll(fds.data(), fds.size(), waitMs) <= 0) return;
  for (std::size_t i = 0; i < 2; ++i) {
    // A hang-up sets revents as well, and the read then returns 0, which closes the stream.
    if (fds[i].fd < 0 || fds[i].revents == 0) continue;
    std::array<char, 4096> buffer{};
    const ssize_t got = ::read(fds[i].fd, buffer.data(), buffer.size());
    if (got <= 0) {
      if (got == 0 || errno != EINTR) streams[i]->reset();
      continue;
    }
    // Output past the limit is still read but dropped, so a talkative child does not block on a
    // full pipe.
    const std::size_t room = kMaxCommandOutput - std::min(kMaxCommandOutput, texts[i]->size());
    texts[i]->append(buffer.data(), std::min(room, static_cast<std::size_t>(got)));
  }
}

// A child killed by SIGKILL, signal 9, gives 137.
int endedStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace

CommandResult runCommand(const std::vector<std::string>& words, std::chrono::milliseconds timeout,
                         const std::filesystem::path& folder) {
  Pipe out = makePipe();
  Pipe err = makePipe();
  SpawnActions actions;
  actions.check(posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0));
  actions.check(posix_spawn_file_actions_adddup2(actions.get(), out.write.get(), STDOUT_FILENO));
  actions.check(posix_spawn_file_actions_adddup2(actions.get(), err.write.get(), STDERR_FILENO));
  if (!folder.empty()) actions.check(posix_spawn_file_actions_addchdir_np(actions.get(), folder.c_str()));
  std::vector<char*> argv;
  // argv needs writable characters. The copies are complete before their pointers are taken and
  // live past the spawn. words must hold at least the program's name.
  std::vector<std::string> copies = words;
  for (std::string& word : copies) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (const int error = posix_spawnp(&pid, argv[0], actions.get(), nullptr, argv.data(), environ); error != 0) {
    fail(error, words.front());
  }
  // The parent has to drop its write ends, or the reads would not see the end of the streams after
  // the child exits.
  out.write.reset();
  err.write.reset();
  CommandResult result;
  const Clock::time_point deadline = Clock::now() + timeout;
  while (out.read.get() >= 0 || err.read.get() >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      ::kill(pid, SIGKILL);
      break;
    }
    // Waits a second at most per round, which also keeps the count within int for long timeouts.
    drain({&out.read, &err.read}, {&result.out, &result.err},
          static_cast<int>(std::min<long long>(left.count(), 1000)));
  }
  // The streams may close before the program ends: its end is awaited to the same deadline.
  int status = 0;
  while (!result.timedOut && ::waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() >= deadline) {
      result.timedOut = true;
      ::kill(pid, SIGKILL);
    } else {
      ::usleep(10'000);
    }
  }
  // Even a killed child has to be waited for, or it would remain as a zombie; this also fetches
  // the status that shows the signal.
  if (result.timedOut) {
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  result.status = endedStatus(status);
  return result;
}

}  // namespace tavrin::cli
