// The sky mode on any date and time text: read, checked against the supported years, and the
// sky computed for it; an instant it names prints as a time that reads back within a
// millisecond.
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

#include "fuzz_input.h"
#include "look/settings.h"
#include "sky/instant.h"
#include "sky/sky_controls.h"

namespace {

void printsAsItself(const std::string& text) {
  using namespace tavrin::sky;
  const std::optional<double> jd = parseUtc(text);
  if (!jd || *jd < julianDay(firstYear, 1, 1) || *jd >= julianDay(lastYear + 1, 1, 1)) return;
  const std::optional<double> again = parseUtc(utcText(*jd));
  if (!again || std::abs(*again - *jd) * 86400 > 0.0006) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tavrin::sky::SkyControls controls;
  controls.mode = 1;
  controls.time.assign(reinterpret_cast<const char*>(data), size);
  controls.site = {51.48, 0, 20};
  printsAsItself(controls.time);
  for (const double seconds : {0.0, 3.1e9}) {
    try {
      static_cast<void>(tavrin::sky::frameSettings(tavrin::Settings{}, controls, seconds));
    } catch (const std::invalid_argument&) {
      // not a time, or outside the supported years: refused with its message
    }
  }
  return 0;
}
