/*
 * Takes the process's whole UTF-16 command line from the system, splits it, and converts what
 * follows the program's name to UTF-8; main's own arguments go unused. A failed split or
 * conversion throws.
 */
#include "arguments.h"

#include <memory>
#include <stdexcept>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

namespace tavrin::tools {
namespace {

struct FreeLocal {
  void operator()(wchar_t** arguments) const { LocalFree(arguments); }
};

std::string utf8(const wchar_t* wide) {
  // The length -1 makes the count include the terminating null, so an empty argument gives 1 and
  // only a failure gives 0.
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) throw std::runtime_error("an argument is not valid UTF-16");
  std::string text(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), bytes, nullptr, nullptr);
  text.pop_back();  // the terminating null
  return text;
}

}  // namespace

std::vector<std::string> commandLineArguments(int, char**) {
  int count = 0;
  const std::unique_ptr<wchar_t*, FreeLocal> wide(CommandLineToArgvW(GetCommandLineW(), &count));
  if (!wide) throw std::runtime_error("cannot read the command line");
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(utf8(wide.get()[i]));
  return arguments;
}

}  // namespace tavrin::tools
