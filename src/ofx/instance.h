#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "assets/assets.h"
#include "ofx_image_effect.h"
#include "ofx_param.h"

namespace tavrin::ofx {

// The plug-in's state for one effect instance, owned through the effect's instance-data
// pointer. The handles belong to the host.
struct Instance {
  Instance() = default;
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  OfxImageEffectHandle effect = nullptr;
  OfxParamSetHandle paramSet = nullptr;
  std::vector<OfxParamHandle> controlHandles;  // indexed like controls()
  std::vector<OfxParamHandle> skyHandles;      // indexed like sky::skyControls()
  OfxParamHandle skyReportButton = nullptr;    // presses arrive by name; creation checks it
  OfxParamHandle skyReportText = nullptr;
  OfxParamHandle skySummary = nullptr;
  OfxImageClipHandle sourceClip = nullptr;     // null without a "Source" clip
  OfxImageClipHandle outputClip = nullptr;
  OfxImageClipHandle holdoutClip = nullptr;    // null outside the general context
  std::shared_ptr<const Assets> assets;        // shared with every other instance
  // The failure posted for the user and not yet cleared by a render that succeeded; empty
  // when there is none (failure_notice.cpp).
  std::mutex noticeMutex;
  std::string notice;
};

// The input clips a context defines beside "Output".
struct ContextClips {
  bool source = false;   // "Source": every context but the generator
  bool holdout = false;  // "Holdout": the general context only
};
ContextClips contextClips(std::string_view context);

// The handle of the parameter of that name; Error with the host's status when it has none.
OfxParamHandle paramHandle(OfxParamSetHandle paramSet, const char* name);

// The Instance attached to an effect; Error with the host's status when its instance data
// cannot be read, with kOfxStatErrBadHandle when there is none.
Instance& instance(OfxImageEffectHandle effect);

}  // namespace tavrin::ofx
