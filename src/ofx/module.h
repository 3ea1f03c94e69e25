#pragma once

#include <filesystem>
#include <string>

namespace tavrin::ofx {

// An empty function; its address identifies the plug-in's own module.
void moduleAnchor();

// The file the plug-in was loaded from; Error with kOfxStatFailed when the system cannot say.
std::filesystem::path moduleFile();

// The bundle's resources folder, in UTF-8: "Resources" beside the folder that holds the
// module's per-platform folder.
std::string resourcesFolder();

}  // namespace tavrin::ofx
