// The sky mode on any date and time text: read, checked against the supported years, and the
// sky computed for it.
#include <stdexcept>
#include <string>

#include "fuzz_input.h"
#include "look/settings.h"
#include "sky/sky_controls.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tavrin::sky::SkyControls controls;
  controls.mode = 1;
  controls.time.assign(reinterpret_cast<const char*>(data), size);
  controls.site = {51.48, 0, 20};
  for (const double seconds : {0.0, 3.1e9}) {
    try {
      static_cast<void>(tavrin::sky::frameSettings(tavrin::Settings{}, controls, seconds));
    } catch (const std::invalid_argument&) {
      // not a time, or outside the supported years: refused with its message
    }
  }
  return 0;
}
