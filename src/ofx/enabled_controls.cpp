/*
 * Sets the enabled state of host controls, one of them in step with the encoding. encodingChanged
 * passes a change on only when the changed parameter is the encoding, showHdrWhite reads that
 * parameter's current value, and showEnabled writes the outcome to the control's property set.
 */
#include "ofx/enabled_controls.h"

#include <cstddef>
#include <optional>

#include "look/choices.h"
#include "look/controls.h"
#include "ofx/properties.h"
#include "ofx/property_reads.h"
#include "ofx/suites.h"

namespace tavrin::ofx {
namespace {

constexpr std::string_view encodingName = "encoding";
constexpr std::string_view hdrWhiteName = "hdrWhite";

}  // namespace

void showEnabled(const Instance& instance, std::string_view name, bool enabled) {
  // A position from controlIndex also indexes controlHandles. at() throws when there are fewer
  // handles, which showHdrWhite catches but a direct caller of showEnabled receives.
  const std::optional<std::size_t> index = controlIndex(name);
  if (!index) {
    return;
  }
  OfxPropertySetHandle props = nullptr;
  const OfxParamHandle handle = instance.controlHandles.at(*index);
  if (params().paramGetPropertySet(handle, &props) != kOfxStatOK || props == nullptr) {
    return;
  }
  static_cast<void>(prop().propSetInt(props, kOfxParamPropEnabled, 0, enabled ? 1 : 0));
}

void showHdrWhite(const Instance& instance) noexcept {
  try {
    const std::optional<std::size_t> index = controlIndex(encodingName);
    int encoding = 0;
    if (!index ||
        params().paramGetValue(instance.controlHandles.at(*index), &encoding) != kOfxStatOK) {
      return;
    }
    showEnabled(instance, hdrWhiteName, encoding == static_cast<int>(Encoding::rec2100Pq));
  } catch (...) {
    // Showing a control disabled is a courtesy; the render reads it only for PQ regardless.
  }
}

void encodingChanged(const Instance& instance, OfxPropertySetHandle inArgs) {
  if (stringOr(inArgs, kOfxPropName, "") == encodingName) {
    showHdrWhite(instance);
  }
}

}  // namespace tavrin::ofx
