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

#include "tools/tavrin-render/temp_folder.h"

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

// The built tool running with these arguments, without a shell, as a user runs it from a
// terminal (standard output and error go to files, so no progress bar is drawn).
class ToolProcess {
 public:
  explicit ToolProcess(const std::vector<std::string>& arguments, ToolLimits limits = {}) {
    const std::string out = (streams_ / "out").string();
    const std::string err = (streams_ / "err").string();
    std::vector<std::string> words{TAVRIN_RENDER_TOOL};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("cannot start " TAVRIN_RENDER_TOOL);
    if (pid_ == 0) {  // only async-signal-safe calls until exec
      if (!redirect(out.c_str(), STDOUT_FILENO) || !redirect(err.c_str(), STDERR_FILENO)) _exit(126);
      if (limits.fileSize) {
        const rlimit limit{*limits.fileSize, *limits.fileSize};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_IGN);
      }
      execv(TAVRIN_RENDER_TOOL, argv.data());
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

inline ToolRun runTool(const std::vector<std::string>& arguments, ToolLimits limits = {}) {
  return ToolProcess(arguments, limits).wait();
}

}  // namespace tavrin::test
