// The elevation converter, on a PDS label and its image: the input's bytes up to the first NUL
// are the label, the bytes after it the image (no NUL: a label without an image).
#include <algorithm>
#include <stdexcept>

#include "fuzz_input.h"
#include "tavrin-elevation/convert_elevation.h"
#include "tavrin-elevation/dem_layout.h"
#include "tavrin-elevation/pds_label.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const tavrin::fuzz::Input input(data, size);
  const auto nul = std::find(input.begin(), input.end(), std::uint8_t{0});
  const auto labelBytes = input.first(static_cast<std::size_t>(nul - input.begin()));
  const auto imageBytes =
      nul == input.end() ? tavrin::fuzz::Input{} : input.subspan(labelBytes.size() + 1);
  namespace elevation = tavrin::elevation;
  try {
    const std::string_view text(reinterpret_cast<const char*>(labelBytes.data()),
                                labelBytes.size());
    static_cast<void>(elevation::demLayout(elevation::PdsLabel::parse(text)));
  } catch (const std::runtime_error&) {
    return 0;  // the label is refused with its message; the converter would refuse it too
  }
  const auto label = tavrin::fuzz::writeInput("dem.lbl", labelBytes);
  const auto image = tavrin::fuzz::writeInput("dem.img", imageBytes);
  try {
    elevation::convertElevation(image, label, tavrin::fuzz::scratchFolder() / "moon-height.bin");
  } catch (const std::runtime_error&) {
    // an image that does not match its label, or a height the file cannot hold
  }
  return 0;
}
