// tavrin-render's plate reader, on any bytes. The file is named by the format its first bytes
// claim, as a user names a plate, so that each reader sees the bytes meant for it.
#include <algorithm>
#include <array>
#include <string_view>

#include "fuzz_input.h"
#include "tavrin-render/images.h"
#include "tavrin-render/wording.h"

namespace {

bool startsWith(tavrin::fuzz::Input input, std::string_view magic) {
  return input.size() >= magic.size() &&
         std::equal(magic.begin(), magic.end(), input.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

const char* plateName(tavrin::fuzz::Input input) {
  if (startsWith(input, "\x76\x2f\x31\x01")) return "plate.exr";
  if (startsWith(input, "\x89PNG")) return "plate.png";
  if (startsWith(input, "II*") || startsWith(input, "MM")) return "plate.tif";
  if (startsWith(input, "SDPX") || startsWith(input, "XPDS")) return "plate.dpx";
  return "plate.jpg";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const tavrin::fuzz::Input input(data, size);
  const auto path = tavrin::fuzz::writeInput(plateName(input), input);
  try {
    static_cast<void>(tavrin::cli::readImage(path));
  } catch (const tavrin::cli::UserError&) {
    // every refusal of a plate is a UserError naming the file
  } catch (const tavrin::cli::IoFailure&) {
    // or, for a data window larger than the memory available, an IoFailure naming it
  }
  return 0;
}
