#pragma once

// What the tool says: the failures that end a run, each with its exit status, how messages quote
// a user's words, and the dashes labels are written with.

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tavrin::cli {

// A failure that ends a run: the tool prints its message as it is and exits with its status.
class RunFailure : public std::runtime_error {
 public:
  RunFailure(const std::string& message, int exitStatus)
      : std::runtime_error(message), exitStatus_(exitStatus) {}
  int exitStatus() const { return exitStatus_; }

 private:
  int exitStatus_;
};

// The failures of one kind, each exiting with `ExitStatus`.
template <int ExitStatus>
class FailureWithStatus : public RunFailure {
 public:
  explicit FailureWithStatus(const std::string& message) : RunFailure(message, ExitStatus) {}
};

// A problem with what the user asked for (a bad option value, a missing or unreadable file, an
// output folder that does not exist). The message is complete and names the file or option;
// the tool exits with the usage status, 2.
using UserError = FailureWithStatus<2>;

// A file could not be written: a full disk, a read-only or unwritable folder, a failed rename;
// or an image (a frame, a plate, a sheet) needed more memory than is available. The message
// names the file and the system's reason, or the image and its size; the tool exits with
// status 3.
using IoFailure = FailureWithStatus<3>;

// A submitted job ended, or the wait for it did, without every frame of the range written. The
// message names the failed chunks and the missing frames; the tool exits with status 4.
using FramesMissing = FailureWithStatus<4>;

// The plug-in could not do what it was asked (load, describe, create an instance, apply a look,
// render). The message names the step and the plug-in's status; the tool exits with status 1.
using PluginFailure = FailureWithStatus<1>;

// A user's word or file name as messages show it: in single quotes, as given.
inline std::string inQuotes(std::string_view text) { return "'" + std::string(text) + "'"; }
inline std::string inQuotes(const std::string& text) { return inQuotes(std::string_view(text)); }
inline std::string inQuotes(const std::filesystem::path& file) {
  return inQuotes(std::string_view(file.native()));
}

// A number as messages write it: six significant digits, as printf's %g.
inline std::string numberText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The bytes of the UTF-8 en or em dash `text` starts with, or 0: the look names use them, and the
// tool reads and draws either as '-'.
inline std::size_t dashLength(std::string_view text) {
  for (const std::string_view dash : {std::string_view("\u2013"), std::string_view("\u2014")}) {
    if (text.starts_with(dash)) return dash.size();
  }
  return 0;
}

}  // namespace tavrin::cli
