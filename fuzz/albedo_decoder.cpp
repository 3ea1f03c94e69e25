// The albedo map decoder, on any bytes named as the bundle names the map.
#include <stdexcept>

#include "assets/assets.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto path = tavrin::fuzz::writeInput("moon-albedo.jpg", {data, size});
  try {
    static_cast<void>(tavrin::readColor(path.string()));
  } catch (const std::runtime_error&) {
    // a refusal with its message: what a damaged map must give
  }
  return 0;
}
