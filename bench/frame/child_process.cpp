/*
 * Runs a program to its end and collects its standard output. runProgram spawns the child with its
 * output joined to a pipe, reads until end of file and then reaps the child. Pipe and SpawnActions
 * release what they hold in their destructors, so a failed start leaks neither.
 */
#include "child_process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace tavrin::bench {
namespace {

struct Pipe {
  Pipe() {
    if (pipe(ends) != 0) {
      throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));
    }
  }
  ~Pipe() {
    closeEnd(0);
    closeEnd(1);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  // Marks a closed end with -1, so the destructor does not close again an end that runProgram has
  // already closed.
  void closeEnd(int end) {
    if (ends[end] >= 0) {
      close(ends[end]);
      ends[end] = -1;
    }
  }

  int ends[2] = {-1, -1};
};

struct SpawnActions {
  SpawnActions() { posix_spawn_file_actions_init(&actions); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;

  posix_spawn_file_actions_t actions;
};

// A read interrupted by a signal is tried again; end of file or any other error returns what has
// arrived so far.
std::string readAll(int fd) {
  std::string text;
  char chunk[4096];
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got > 0) {
      text.append(chunk, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      return text;
    }
  }
}

}  // namespace

Finished runProgram(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) {
    // argv points into the strings of `words`, which must stay alive and unchanged until the
    // spawn.
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);

  Pipe output;
  SpawnActions spawn;
  posix_spawn_file_actions_adddup2(&spawn.actions, output.ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&spawn.actions, output.ends[0]);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (const int failed =
          posix_spawn(&child, program.c_str(), &spawn.actions, nullptr, argv.data(), environ);
      failed != 0) {
    throw std::runtime_error("cannot start " + program + ": " + std::strerror(failed));
  }
  // While this process holds a writing end, read never reports end of file and readAll would wait
  // forever.
  output.closeEnd(1);
  Finished finished;
  // Read before waiting: a child with more output than the pipe holds would block in its write and
  // never exit.
  finished.output = readAll(output.ends[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  finished.seconds = elapsed.count();
  // A child ended by a signal fails WIFEXITED and so counts as not succeeded.
  finished.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return finished;
}

}  // namespace tavrin::bench
