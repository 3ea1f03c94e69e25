// The reader of moon-height.bin, on any bytes.
#include <stdexcept>

#include "assets/elevation.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto path = tavrin::fuzz::writeInput("moon-height.bin", {data, size});
  try {
    static_cast<void>(tavrin::readElevation(path.string()));
  } catch (const std::runtime_error&) {
    // a malformed file, refused with its message
  }
  return 0;
}
