#include <gtest/gtest.h>

#include <stdio.h>

#include <array>
#include <set>
#include <sstream>
#include <string>

#include "plugin_library.h"

namespace tavrin::test {
namespace {

// Standard output of a shell command; the test fails when it does not exit with 0.
std::string run(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run " << command;
    return {};
  }
  std::string output;
  std::array<char, 4096> buffer{};
  while (const std::size_t read = fread(buffer.data(), 1, buffer.size(), pipe)) {
    output.append(buffer.data(), read);
  }
  EXPECT_EQ(pclose(pipe), 0) << command;
  return output;
}

std::string module() { return host::PluginLibrary::modulePath(TAVRIN_BUNDLE).string(); }

TEST(Module, ExportsExactlyTheTwoEntryPoints) {
  std::istringstream lines(run("nm -D --defined-only '" + module() + "'"));
  std::set<std::string> exported;
  for (std::string line; std::getline(lines, line);) {
    exported.insert(line.substr(line.rfind(' ') + 1));
  }
  EXPECT_EQ(exported, (std::set<std::string>{"OfxGetNumberOfPlugins", "OfxGetPlugin"}));
}

TEST(Module, NeedsOnlyTheCLibraryTheMathLibraryAndTheLoader) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitized build links the sanitizer runtimes into the module";
#endif
  std::istringstream lines(run("ldd '" + module() + "'"));
  int libraries = 0;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string name;
    words >> name;
    const bool allowed = name.starts_with("linux-vdso.so") || name == "libc.so.6" ||
                         name == "libm.so.6" || name.find("/ld-linux") != std::string::npos;
    EXPECT_TRUE(allowed) << line;
    ++libraries;
  }
  EXPECT_GT(libraries, 0);
}

}  // namespace
}  // namespace tavrin::test
