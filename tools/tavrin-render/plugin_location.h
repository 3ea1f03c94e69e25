#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace tavrin::cli {

inline constexpr std::string_view kBundleName = "Tavrin.ofx.bundle";
inline constexpr std::string_view kInstalledPlugins = "/usr/OFX/Plugins";

// Where a run looks for the plug-in when --plugin is not given, in order: the bundle of the build
// tree the tool lives in (<build>/tools/tavrin-render/ beside <build>/Tavrin.ofx.bundle), the
// installed bundle, then the bundle in each folder of OFX_PLUGIN_PATH (a ':'-separated list).
std::vector<std::filesystem::path> pluginCandidates(const std::filesystem::path& toolFile,
                                                    std::optional<std::string_view> pluginPath);

// The plug-in to load: the given bundle folder or module file, or the first candidate that
// exists. Throws UserError when the given path holds no plug-in or no candidate exists.
std::filesystem::path locatePlugin(const std::optional<std::filesystem::path>& given);

}  // namespace tavrin::cli
