#pragma once

// Runs a program as a user's shell would: arguments as given (UTF-8), no input, standard output
// and error captured.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include "support/windows_api.h"
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tavrin::test {

struct ChildRun {
  int exitCode = -1;  // -1: it could not be started, was killed, or ran out of time
  std::string out;
  std::string err;
};

namespace child_detail {

inline std::string contents(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  std::string text;
  char buffer[4096];
  while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(stream.gcount()));
  }
  return text;
}

inline std::filesystem::path fromUtf8(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

#if defined(_WIN32)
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
  HANDLE value;
  ~Handle() {
    if (value != nullptr && value != INVALID_HANDLE_VALUE) CloseHandle(value);
  }
};

inline int run(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::filesystem::path& out, const std::filesystem::path& err,
               std::chrono::milliseconds limit) {
  std::wstring line = quoted(program.wstring());
  for (const std::string& arg : args) line += L" " + quoted(fromUtf8(arg).wstring());
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const auto create = [&](const std::filesystem::path& file, DWORD access, DWORD disposition) {
    return CreateFileW(file.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  const Handle input{create(L"NUL", GENERIC_READ, OPEN_EXISTING)};
  const Handle output{create(out, GENERIC_WRITE, CREATE_ALWAYS)};
  const Handle error{create(err, GENERIC_WRITE, CREATE_ALWAYS)};
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.value;
  startup.hStdOutput = output.value;
  startup.hStdError = error.value;
  PROCESS_INFORMATION child{};
  if (CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                     &startup, &child) == 0) {
    return -1;
  }
  const Handle process{child.hProcess};
  const Handle thread{child.hThread};
  if (WaitForSingleObject(process.value, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) {
    TerminateProcess(process.value, 1);
    WaitForSingleObject(process.value, INFINITE);
    return -1;
  }
  DWORD code = 0;
  return GetExitCodeProcess(process.value, &code) != 0 ? static_cast<int>(code) : -1;
}
#else
inline int run(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::filesystem::path& out, const std::filesystem::path& err,
               std::chrono::milliseconds limit) {
  // A run that blocks on its input or never ends is ended by timeout(1), as 124.
  const std::string seconds = std::to_string((limit.count() + 999) / 1000);
  std::vector<std::string> words = {"timeout", seconds, program.string()};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

}  // namespace child_detail

// Runs `program` with `args`, its output streams kept in files in `scratch` (an existing folder)
// until it ends; a run longer than `limit` is ended.
inline ChildRun runChild(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::filesystem::path& scratch,
                         std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  ChildRun result;
  result.exitCode = child_detail::run(program, args, scratch / "out", scratch / "err", limit);
  result.out = child_detail::contents(scratch / "out");
  result.err = child_detail::contents(scratch / "err");
  return result;
}

}  // namespace tavrin::test
