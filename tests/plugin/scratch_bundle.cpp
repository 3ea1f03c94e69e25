/*
 * Copies the built bundle into a temporary folder, creating the parent folders first because the
 * copy needs them.
 */
#include "scratch_bundle.h"

namespace tavrin::test {

ScratchBundle::ScratchBundle(const std::filesystem::path& below)
    : bundle_(folder_.path() / below / "Tavrin.ofx.bundle") {
  std::filesystem::create_directories(bundle_.parent_path());
  std::filesystem::copy(TAVRIN_BUNDLE, bundle_, std::filesystem::copy_options::recursive);
}

}  // namespace tavrin::test
