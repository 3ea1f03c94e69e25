#pragma once

// Runs a program as a user's shell would: arguments as given (UTF-8), no input, standard output
// and error captured in files, the environment and limits the test asks for.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

#if defined(_WIN32)
#include "support/windows_api.h"
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

namespace tavrin::test {

// What a run gave back.
struct ChildRun {
  int exitCode =
      -1;  // the exit status, 128 + the signal that ended it, or -1: not started or out of time
  std::string out;    // standard output
  std::string err;    // standard error
};

// Changes to the run's environment: NAME=VALUE sets a variable, NAME alone removes it.
using EnvironmentChanges = std::vector<std::string>;

// What the run starts under.
struct ChildSetup {
  EnvironmentChanges environment;
  std::optional<std::uint64_t> fileSize;  // bytes a file may grow to; beyond, writes fail (POSIX)
  std::optional<std::uint64_t> addressSpace;  // bytes of memory it may map (POSIX RLIMIT_AS)
  std::chrono::milliseconds timeLimit = std::chrono::minutes(10);  // then the run is ended
};

inline std::string fileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

#if defined(_WIN32)
namespace child_detail {

inline std::filesystem::path fromUtf8(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// One argument quoted so that the child's CommandLineToArgvW gives it back unchanged.
inline std::wstring quoted(const std::wstring& arg) {
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, L'\\');
  return out + L"\"";
}

// Closes a handle on every way out.
struct Handle {
  HANDLE value = nullptr;
  Handle() = default;
  explicit Handle(HANDLE h) : value(h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle& operator=(Handle&& other) noexcept {
    std::swap(value, other.value);
    return *this;
  }
  ~Handle() {
    if (value != nullptr && value != INVALID_HANDLE_VALUE) CloseHandle(value);
  }
};

}  // namespace child_detail
#endif

// A program started with arguments and a setup; its output is read when it ends.
class ChildProcess {
 public:
  ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
               const ChildSetup& setup = {})
      : timeLimit_(setup.timeLimit) {
    start(program, args, setup);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() { end(); }

#if !defined(_WIN32)
  pid_t pid() const { return pid_; }
#endif

  // Waits for the end, up to the time limit counted from the start.
  ChildRun wait() {
    ChildRun run;
    run.exitCode = awaitExit();
    run.out = fileText(streams_ / "out");
    run.err = fileText(streams_ / "err");
    return run;
  }

 private:
#if defined(_WIN32)
  void start(const std::filesystem::path& program, const std::vector<std::string>& args,
             const ChildSetup& setup) {
    if (!setup.environment.empty() || setup.fileSize || setup.addressSpace) {
      throw std::logic_error("environment changes and limits are POSIX-only here");
    }
    using child_detail::Handle;
    std::wstring line = child_detail::quoted(program.wstring());
    for (const std::string& arg : args) {
      line += L" " + child_detail::quoted(child_detail::fromUtf8(arg).wstring());
    }
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const auto create = [&](const std::filesystem::path& file, DWORD access, DWORD disposition) {
      return CreateFileW(file.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                         disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    const Handle input{create(L"NUL", GENERIC_READ, OPEN_EXISTING)};
    const Handle output{create(streams_ / "out", GENERIC_WRITE, CREATE_ALWAYS)};
    const Handle error{create(streams_ / "err", GENERIC_WRITE, CREATE_ALWAYS)};
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.value;
    startup.hStdOutput = output.value;
    startup.hStdError = error.value;
    PROCESS_INFORMATION child{};
    if (CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &child) == 0) {
      return;
    }
    process_ = Handle{child.hProcess};
    const Handle thread{child.hThread};
  }

  int awaitExit() {
    if (process_.value == nullptr) return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        started_ + timeLimit_ - std::chrono::steady_clock::now());
    if (WaitForSingleObject(process_.value, static_cast<DWORD>(std::max<long long>(
                                                0, left.count()))) != WAIT_OBJECT_0) {
      end();
      return -1;
    }
    DWORD code = 0;
    const int exitCode =
        GetExitCodeProcess(process_.value, &code) != 0 ? static_cast<int>(code) : -1;
    process_ = child_detail::Handle{};
    return exitCode;
  }

  void end() {
    if (process_.value == nullptr) return;
    TerminateProcess(process_.value, 1);
    WaitForSingleObject(process_.value, INFINITE);
    process_ = child_detail::Handle{};
  }

  child_detail::Handle process_;
#else
  // This process's environment with the changes made.
  static std::vector<std::string> changedEnvironment(const EnvironmentChanges& changes) {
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

  static bool redirect(const char* file, int flags, int to) {
    const int fd = open(file, flags, 0600);
    return fd >= 0 && dup2(fd, to) >= 0 && close(fd) == 0;
  }

  void start(const std::filesystem::path& program, const std::vector<std::string>& args,
             const ChildSetup& setup) {
    const std::string path = program.string();
    const std::string out = (streams_ / "out").string();
    const std::string err = (streams_ / "err").string();
    std::vector<std::string> words{path};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = changedEnvironment(setup.environment);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    constexpr int kWrite = O_WRONLY | O_CREAT | O_TRUNC;
    pid_ = fork();
    if (pid_ == 0) {  // only async-signal-safe calls until exec
      if (!redirect("/dev/null", O_RDONLY, STDIN_FILENO) ||
          !redirect(out.c_str(), kWrite, STDOUT_FILENO) ||
          !redirect(err.c_str(), kWrite, STDERR_FILENO)) {
        _exit(126);
      }
      if (setup.fileSize) {
        const rlimit limit{*setup.fileSize, *setup.fileSize};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_IGN);
      }
      if (setup.addressSpace) {
        const rlimit limit{*setup.addressSpace, *setup.addressSpace};
        setrlimit(RLIMIT_AS, &limit);
      }
      execve(path.c_str(), argv.data(), envp.data());
      _exit(127);
    }
  }

  // The exit status, or 128 + the signal; -1 when it was not started or ran out of time.
  int awaitExit() {
    using namespace std::chrono_literals;
    if (pid_ <= 0) return -1;
    int status = 0;
    auto pause = 1ms;
    while (true) {
      const pid_t ended = waitpid(pid_, &status, WNOHANG);
      if (ended == pid_) break;
      if (ended < 0 && errno != EINTR) return -1;
      if (std::chrono::steady_clock::now() - started_ > timeLimit_) {
        end();
        return -1;
      }
      std::this_thread::sleep_for(pause);
      pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  void end() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  pid_t pid_ = -1;
#endif

  TempFolder streams_;  // the output streams' files
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  std::chrono::milliseconds timeLimit_;
};

// Runs `program` with `args` until it ends or its time runs out.
inline ChildRun runChild(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const ChildSetup& setup = {}) {
  return ChildProcess(program, args, setup).wait();
}

}  // namespace tavrin::test
