// Region of definition, regions of interest and clip preferences.

#include "ofx/regions.h"

#include <array>
#include <string>

#include "foundation/usable_rect.h"
#include "look/parameter_names.h"
#include "ofx/actions.h"
#include "ofx/errors.h"
#include "ofx/image.h"
#include "ofx/properties.h"
#include "ofx/property_reads.h"
#include "ofx/suites.h"

namespace tavrin::ofx {
namespace {

// The largest magnitude, in canonical units, that a region's coordinates may have.
constexpr double farthest = 1e9;

// `size` is a width and a height, not the far corner: offset (100, 50) with size (1920, 1080)
// gives x from 100 to 2020 and y from 50 to 1130. An unanswered offset counts as (0, 0).
OfxRectD extent(OfxPropertySetHandle props, const std::array<double, 2>& size) {
  const auto offset = realsOr(props, kOfxImageEffectPropProjectOffset, {0, 0});
  return {offset[0], offset[1], offset[0] + size[0], offset[1] + size[1]};
}

OfxRectD projectExtent(OfxImageEffectHandle effect) {
  const OfxPropertySetHandle props = properties(effect);
  return extent(props, realsOr(props, kOfxImageEffectPropProjectSize, {1920, 1080}));
}

OfxRectD sourceRegion(OfxImageClipHandle source, OfxTime time) {
  OfxRectD region{};
  check(fx().clipGetRegionOfDefinition(source, time, &region));
  return region;
}

bool usable(const OfxRectD& r) { return foundation::usableRect(r, farthest); }

void setRect(OfxPropertySetHandle props, const std::string& name, const OfxRectD& r) {
  // The order x1, y1, x2, y2 is that of OfxRectD. The suite is called directly, without
  // `tolerated`, so any refusal by the host raises Error.
  const std::array<double, 4> corners{r.x1, r.y1, r.x2, r.y2};
  check(prop().propSetDoubleN(props, name.c_str(), 4, corners.data()));
}

OfxTime requestedTime(OfxPropertySetHandle inArgs) { return realOr(inArgs, kOfxPropTime, 0); }

}  // namespace

OfxRectD rod(const Instance& instance, OfxTime time) {
  // The null test comes first so that `connected` is never asked about a missing clip. A clip that
  // exists with nothing plugged in takes the project extent.
  const bool fromSource = instance.sourceClip != nullptr && connected(instance.sourceClip);
  const OfxRectD region =
      fromSource ? sourceRegion(instance.sourceClip, time) : projectExtent(instance.effect);
  // Checked for both origins: a project size of 0 by 0 is refused just as an empty source region
  // is.
  if (!usable(region)) {
    throw Error(kOfxStatErrValue);
  }
  return region;
}

std::optional<OfxRectD> reportedProject(OfxImageEffectHandle effect) {
  const OfxPropertySetHandle props = properties(effect);
  std::array<double, 2> size{};
  // No default size here, unlike projectExtent: the empty result lets the caller tell a size the
  // host reported from an assumed one.
  if (prop().propGetDoubleN(props, kOfxImageEffectPropProjectSize, 2, size.data()) != kOfxStatOK) {
    return std::nullopt;
  }
  return extent(props, size);
}

OfxStatus getRegionOfDefinition(OfxImageEffectHandle effect, OfxPropertySetHandle inArgs,
                                OfxPropertySetHandle outArgs) {
  // doRender starts from the same `rod`, so the region announced here and the frame rendered come
  // from one rule.
  const OfxRectD region = rod(instance(effect), requestedTime(inArgs));
  setRect(outArgs, kOfxImageEffectPropRegionOfDefinition, region);
  return kOfxStatOK;
}

// Both inputs are wanted over the whole region of definition, whatever the host is preparing:
// the sky fit samples around the disc, wherever the window lies.
OfxStatus getRegionsOfInterest(OfxImageEffectHandle effect, OfxPropertySetHandle inArgs,
                               OfxPropertySetHandle outArgs) {
  const Instance& state = instance(effect);
  const OfxRectD region = rod(state, requestedTime(inArgs));
  // The test is for the clip's existence, not its connection. The property name is built from the
  // clip's name, and a host without that clip may refuse it, which would fail the whole action.
  if (state.sourceClip != nullptr) {
    setRect(outArgs, std::string(kOfxImageClipPropRoI) + kOfxImageEffectSimpleSourceClipName,
            region);
  }
  if (state.holdoutClip != nullptr) {
    setRect(outArgs, std::string(kOfxImageClipPropRoI) + names::holdoutClip, region);
  }
  return kOfxStatOK;
}

OfxStatus getClipPreferences(OfxImageEffectHandle, OfxPropertySetHandle,
                             OfxPropertySetHandle outArgs) {
  const std::string outputComponents =
      std::string(kOfxImageClipPropComponents) + kOfxImageEffectOutputClipName;
  check(prop().propSetString(outArgs, outputComponents.c_str(), 0, kOfxImageComponentRGBA));
  check(prop().propSetString(outArgs, kOfxImageEffectPropPreMultiplication, 0,
                             kOfxImagePreMultiplied));
  // The output can differ between frames even when no parameter or input changes, so the host must
  // not reuse one frame's result for another.
  check(prop().propSetInt(outArgs, kOfxImageEffectFrameVarying, 0, 1));
  return kOfxStatOK;
}

}  // namespace tavrin::ofx
