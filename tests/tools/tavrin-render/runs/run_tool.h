#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace tavrin::test {

// What a run of tavrin-render gave back.
struct ToolRun {
  int exitCode = -1;  // the exit status, or 128 + the signal that ended it
  std::string out;    // standard output
  std::string err;    // standard error
};

inline std::string fileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Limits the run starts under.
struct ToolLimits {
  std::optional<rlim_t> fileSize;  // bytes a file may grow to; beyond, writes fail with EFBIG
};

// Changes to the run's environment: NAME=VALUE sets a variable, NAME alone removes it.
using EnvironmentChanges = std::vector<std::string>;

// This process's environment with the changes made.
inline std::vector<std::string> changedEnvironment(const std::vector<std::string>& changes) {
  std::vector<std::string> variables;
  const auto name = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    bool changed = false;
    for (const std::string& change : changes) changed = changed || name(change) == name(variable);
    if (!changed) variables.push_back(variable);
  }
  for (const std::string& change : changes) {
    if (change.find('=') != std::string::npos) variables.push_back(change);
  }
  return variables;
}

// The built tool running with these arguments, without a shell, as a user runs it from a
// terminal (standard output and error go to files, so no progress bar is drawn).
class ToolProcess {
 public:
  explicit ToolProcess(const std::vector<std::string>& arguments, ToolLimits limits = {},
                       const EnvironmentChanges& environment = {}) {
    const std::string out = (streams_ / "out").string();
    const std::string err = (streams_ / "err").string();
    std::vector<std::string> words{TAVRIN_RENDER_TOOL};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = changedEnvironment(environment);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("cannot start " TAVRIN_RENDER_TOOL);
    if (pid_ == 0) {  // only async-signal-safe calls until exec
      if (!redirect(out.c_str(), STDOUT_FILENO) || !redirect(err.c_str(), STDERR_FILENO)) _exit(126);
      if (limits.fileSize) {
        const rlimit limit{*limits.fileSize, *limits.fileSize};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_IGN);
      }
      execve(TAVRIN_RENDER_TOOL, argv.data(), envp.data());
      _exit(127);
    }
  }
  ToolProcess(const ToolProcess&) = delete;
  ToolProcess& operator=(const ToolProcess&) = delete;
  ~ToolProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  pid_t pid() const { return pid_; }

  ToolRun wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), fileText(streams_ / "out"),
            fileText(streams_ / "err")};
  }

 private:
  static bool redirect(const char* file, int to) {
    const int fd = open(file, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    return fd >= 0 && dup2(fd, to) >= 0 && close(fd) == 0;
  }

  TempFolder streams_;
  pid_t pid_ = -1;
};

inline ToolRun runTool(const std::vector<std::string>& arguments, ToolLimits limits = {},
                       const EnvironmentChanges& environment = {}) {
  return ToolProcess(arguments, limits, environment).wait();
}

}  // namespace tavrin::test
