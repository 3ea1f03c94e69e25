/*
 * Checks where the plug-in is looked for and what is accepted when its path is given. The
 * candidates are compared as a whole list, because their order decides which copy wins, while
 * locatePlugin is tried on real files in a temporary folder.
 */
#include "tavrin-render/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tavrin-render/wording.h"
#include "support/temp_folder.h"

namespace tavrin::cli {
namespace {

using Paths = std::vector<std::filesystem::path>;

TEST(PluginLocation, LooksBesideTheBuildThenInstalledThenAlongThePluginPath) {
  // The build folder /b is found by dropping the program's name and two folders. The empty entry
  // between the colons adds no candidate.
  EXPECT_EQ(pluginCandidates("/b/tools/tavrin-render/tavrin-render", "/opt/ofx::/home/me/ofx/"),
            (Paths{"/b/Tavrin.ofx.bundle", "/usr/OFX/Plugins/Tavrin.ofx.bundle", "/opt/ofx/Tavrin.ofx.bundle",
                   "/home/me/ofx/Tavrin.ofx.bundle"}));
  EXPECT_EQ(pluginCandidates("", std::nullopt), (Paths{"/usr/OFX/Plugins/Tavrin.ofx.bundle"}));
}

TEST(PluginLocation, TakesAGivenBundleOrModuleAndRefusesAnythingElse) {
  test::TempFolder folder;
  const std::filesystem::path bundle = folder / "Tavrin.ofx.bundle";
  std::filesystem::create_directories(bundle / "Contents" / "Linux-x86-64");
  std::ofstream(bundle / "Contents" / "Linux-x86-64" / "Tavrin.ofx") << "module";
  EXPECT_EQ(locatePlugin(bundle), bundle);
  EXPECT_EQ(locatePlugin(bundle / "Contents" / "Linux-x86-64" / "Tavrin.ofx"),
            bundle / "Contents" / "Linux-x86-64" / "Tavrin.ofx");
  std::filesystem::create_directories(folder / "Empty.ofx.bundle");
  // A bundle folder without a module inside is refused with the same message as a path that
  // doesn't exist.
  for (const std::filesystem::path& wrong : {folder / "Empty.ofx.bundle", folder / "missing.ofx"}) {
    try {
      locatePlugin(wrong);
      ADD_FAILURE() << wrong << " accepted";
    } catch (const UserError& error) {
      EXPECT_EQ(std::string(error.what()), "--plugin '" + wrong.string() + "': no OpenFX bundle or .ofx file there");
    }
  }
}

}  // namespace
}  // namespace tavrin::cli
