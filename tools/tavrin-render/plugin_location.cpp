/*
 * Finds the plug-in to load. A path given by the user is checked and used alone; otherwise an
 * ordered list of candidates is built from the tool's own location, the installed folder and the
 * environment, and the first that holds a module wins. When none does, the error lists each place
 * tried.
 */
#include "plugin_location.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "in_quotes.h"
#include "user_error.h"

namespace tavrin::cli {
namespace {

// A bundle folder holds its module at Contents/Linux-x86-64/<name without .bundle>.
bool holdsPlugin(const std::filesystem::path& path) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    // With a trailing slash the path has no file name, so its parent is the bundle folder. stem()
    // then drops only the last extension: "Tavrin.ofx.bundle" gives the module name "Tavrin.ofx".
    const std::filesystem::path folder = path.has_filename() ? path : path.parent_path();
    return std::filesystem::is_regular_file(folder / "Contents" / "Linux-x86-64" / folder.stem(), error);
  }
  return std::filesystem::is_regular_file(path, error);
}

std::filesystem::path toolFile() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  // An empty path makes pluginCandidates leave out the build tree instead of failing.
  return error ? std::filesystem::path() : self;
}

std::optional<std::string_view> pluginPathVariable() {
  const char* value = std::getenv("OFX_PLUGIN_PATH");
  return value != nullptr ? std::optional<std::string_view>(value) : std::nullopt;
}

}  // namespace

std::vector<std::filesystem::path> pluginCandidates(const std::filesystem::path& tool,
                                                    std::optional<std::string_view> pluginPath) {
  std::vector<std::filesystem::path> candidates;
  // The three steps drop the tool's name and two folders: /b/tools/tavrin-render/tool leads to /b.
  if (!tool.empty()) candidates.push_back(tool.parent_path().parent_path().parent_path() / kBundleName);
  candidates.push_back(std::filesystem::path(kInstalledPlugins) / kBundleName);
  std::string_view folders = pluginPath.value_or("");
  while (!folders.empty()) {
    const std::size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    // Empty entries are skipped, as they would otherwise name a bundle in the current folder:
    // "/a::/b" adds just two candidates.
    if (!folder.empty()) candidates.push_back(std::filesystem::path(folder) / kBundleName);
    folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
  }
  return candidates;
}

std::filesystem::path locatePlugin(const std::optional<std::filesystem::path>& given) {
  if (given) {
    // A wrong path is an error here, with no fallback to the candidates that could load a
    // different plug-in unnoticed.
    if (!holdsPlugin(*given)) {
      throw UserError("--plugin " + inQuotes(*given) + ": no OpenFX bundle or .ofx file there");
    }
    return *given;
  }
  const std::vector<std::filesystem::path> candidates = pluginCandidates(toolFile(), pluginPathVariable());
  for (const std::filesystem::path& candidate : candidates) {
    if (holdsPlugin(candidate)) return candidate;
  }
  std::string looked;
  for (const std::filesystem::path& candidate : candidates) looked += (looked.empty() ? "" : ", ") + inQuotes(candidate);
  throw UserError("no Tavrin plug-in found (looked for " + looked +
                  "); build it, install it, or give --plugin PATH");
}

}  // namespace tavrin::cli
