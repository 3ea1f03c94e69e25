#include "scratch_bundle.h"

#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace tavrin::test {

ScratchBundle::ScratchBundle(const std::filesystem::path& below) {
  // A folder this constructor made, never one that was already there.
  std::random_device random;
  const std::filesystem::path temp = std::filesystem::temp_directory_path();
  for (int attempt = 0; folder_.empty(); ++attempt) {
    if (attempt == 100) throw std::runtime_error("cannot make a temporary folder");
    const std::filesystem::path candidate = temp / ("tavrin-bundle-" + std::to_string(random()));
    if (std::filesystem::create_directory(candidate)) folder_ = candidate;
  }
  bundle_ = folder_ / below / "Tavrin.ofx.bundle";
  std::filesystem::create_directories(bundle_.parent_path());
  std::filesystem::copy(TAVRIN_BUNDLE, bundle_, std::filesystem::copy_options::recursive);
}

ScratchBundle::~ScratchBundle() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

}  // namespace tavrin::test
