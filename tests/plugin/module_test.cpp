/*
 * Checks the built bundle from the outside: which symbols its module exports, which libraries it
 * needs and which icons lie beside it. On Windows the names come from the module's PE tables;
 * elsewhere run() captures the text of nm and ldd, which the tests split into lines. The icon test
 * is compiled on both sides and reads the resources straight from disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "plugin/pe_tables.h"
#include "plugin_library.h"

namespace tavrin::test {
namespace {

std::filesystem::path module() { return host::PluginLibrary::modulePath(TAVRIN_BUNDLE); }

#if defined(_WIN32)

TEST(Module, ExportsExactlyTheTwoEntryPoints) {
  EXPECT_EQ(readPeTables(module()).exports,
            (std::set<std::string>{"OfxGetNumberOfPlugins", "OfxGetPlugin"}));
}

// The C++ runtime, libgcc and winpthreads are linked in: a host never has to provide them.
TEST(Module, ImportsOnlySystemLibraries) {
  const std::set<std::string> system = {"kernel32.dll", "msvcrt.dll", "ucrtbase.dll", "ole32.dll",
                                        "oleaut32.dll", "windowscodecs.dll"};
  const std::set<std::string> imports = readPeTables(module()).imports;
  EXPECT_FALSE(imports.empty());
  // Taken by copy because the elements of a set are const and the name is lowercased in place;
  // Windows ignores case in DLL names, so KERNEL32.dll has to match kernel32.dll.
  for (std::string name : imports) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_TRUE(system.contains(name) || name.starts_with("api-ms-win-crt-")) << name;
  }
}

#else

// Standard output of a shell command; the test fails when it does not exit with 0.
std::string run(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run " << command;
    return {};
  }
  std::string output;
  std::array<char, 4096> buffer{};
  // A read of 0 bytes, at the end of the output or on an error, ends the loop.
  while (const std::size_t read = fread(buffer.data(), 1, buffer.size(), pipe)) {
    output.append(buffer.data(), read);
  }
  EXPECT_EQ(pclose(pipe), 0) << command;
  return output;
}

TEST(Module, ExportsExactlyTheTwoEntryPoints) {
  std::istringstream lines(run("nm -D --defined-only '" + module().string() + "'"));
  std::set<std::string> exported;
  for (std::string line; std::getline(lines, line);) {
    // The name is what follows the last space: "0000000000001139 T OfxGetPlugin" gives
    // "OfxGetPlugin". A line without a space is kept whole, since npos + 1 wraps to 0.
    exported.insert(line.substr(line.rfind(' ') + 1));
  }
  EXPECT_EQ(exported, (std::set<std::string>{"OfxGetNumberOfPlugins", "OfxGetPlugin"}));
}

TEST(Module, NeedsOnlyTheCLibraryTheMathLibraryAndTheLoader) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitized build links the sanitizer runtimes into the module";
#endif
  std::istringstream lines(run("ldd '" + module().string() + "'"));
  int libraries = 0;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string name;
    // Extraction skips the leading tab and stops at the next blank, so "libm.so.6 =>
    // /lib/libm.so.6 (0x...)" yields "libm.so.6".
    words >> name;
    const bool allowed = name.starts_with("linux-vdso.so") || name == "libc.so.6" ||
                         name == "libm.so.6" || name.find("/ld-linux") != std::string::npos;
    EXPECT_TRUE(allowed) << line;
    ++libraries;
  }
  // Without this, empty output would pass, as the loop would have checked nothing.
  EXPECT_GT(libraries, 0);
}

#endif

// Hosts show the plug-in's icon, and the group's under the grouping's name: the same picture.
TEST(Bundle, HoldsThePluginsAndTheGroupsIcons) {
  const std::filesystem::path resources =
      std::filesystem::path(TAVRIN_BUNDLE) / "Contents" / "Resources";
  const auto bytes = [](const std::filesystem::path& file) {
    std::string text(std::filesystem::file_size(file), '\0');
    std::ifstream(file, std::ios::binary)
        .read(text.data(), static_cast<std::streamsize>(text.size()));
    return text;
  };
  const std::string icon = bytes(resources / "net.quillfen.tavrin.png");
  ASSERT_GT(icon.size(), 8u);
  // A PNG signature is eight bytes, with these letters after the first.
  EXPECT_EQ(icon.substr(1, 3), "PNG");
  EXPECT_EQ(bytes(resources / "Quillfen.png"), icon);
}

}  // namespace
}  // namespace tavrin::test
