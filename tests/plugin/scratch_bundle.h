#pragma once

#include <filesystem>

#include "support/temp_folder.h"

namespace tavrin::test {

// A copy of the built bundle in a fresh temporary folder (in `below`, a relative path, inside
// it), removed again on destruction. Its module is a file of its own, so opening it gives the
// plug-in fresh globals even when the built bundle is already open in this process.
class ScratchBundle {
 public:
  explicit ScratchBundle(const std::filesystem::path& below = {});

  const std::filesystem::path& path() const { return bundle_; }
  std::filesystem::path resources() const { return bundle_ / "Contents" / "Resources"; }

 private:
  TempFolder folder_;
  std::filesystem::path bundle_;
};

}  // namespace tavrin::test
