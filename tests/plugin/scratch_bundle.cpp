#include "scratch_bundle.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace tavrin::test {

ScratchBundle::ScratchBundle() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-bundle-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary folder");
  }
  folder_ = pattern;
  bundle_ = folder_ / "Tavrin.ofx.bundle";
  std::filesystem::copy(TAVRIN_BUNDLE, bundle_, std::filesystem::copy_options::recursive);
}

ScratchBundle::~ScratchBundle() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

}  // namespace tavrin::test
