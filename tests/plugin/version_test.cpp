#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "effect.h"
#include "ofx_core.h"
#include "plugin/session.h"
#include "tavrin_version.h"

namespace tavrin::test {
namespace {

// The string value of `key` in an Info.plist's top-level dictionary; empty when it has none.
std::string plistString(const std::filesystem::path& plist, const std::string& key) {
  std::ifstream in(plist);
  std::stringstream text;
  text << in.rdbuf();
  std::smatch found;
  const std::string whole = text.str();
  const std::regex entry("<key>" + key + "</key>\\s*<string>([^<]*)</string>");
  return std::regex_search(whole, found, entry) ? found[1].str() : std::string();
}

// The plug-in record, its described version properties and the bundle's Info.plist all give
// the project's one version.
TEST(Version, IsTheProjectsEverywhere) {
  const std::string dotted = std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) +
                             "." + std::to_string(kVersionPatch);
  EXPECT_EQ(dotted, kVersion);

  Session session;
  EXPECT_EQ(session.plugin.record().pluginVersionMajor, static_cast<unsigned>(kVersionMajor));
  EXPECT_EQ(session.plugin.record().pluginVersionMinor, static_cast<unsigned>(kVersionMinor));
  ASSERT_EQ(session.plugin.load(), kOfxStatOK);
  host::Effect described{session.host};
  ASSERT_EQ(session.plugin.describe(described), kOfxStatOK);
  EXPECT_EQ(described.properties().values(kOfxPropVersion),
            host::Values(host::Ints{kVersionMajor, kVersionMinor, kVersionPatch}));
  EXPECT_EQ(described.properties().string(kOfxPropVersionLabel), kVersion);

  const std::filesystem::path plist = std::filesystem::path(TAVRIN_BUNDLE) / "Contents/Info.plist";
  EXPECT_EQ(plistString(plist, "CFBundleVersion"), kVersion);
  EXPECT_EQ(plistString(plist, "CFBundleShortVersionString"), kVersion);
}

}  // namespace
}  // namespace tavrin::test
