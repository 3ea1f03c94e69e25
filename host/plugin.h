#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "effect.h"
#include "host.h"
#include "ofx_core.h"

namespace tavrin::host {

// What the host asks one render action for.
struct RenderArgs {
  OfxTime time = 0;
  std::array<double, 2> renderScale{1, 1};
  OfxRectI window{0, 0, 0, 0};  // render-scaled pixels
  std::string field = kOfxImageFieldNone;
};

// The properties an action's out-arguments hold that the plug-in wrote, by name.
using Answers = std::map<std::string, Values, std::less<>>;

// One plug-in of a loaded library, driven through its actions by a host. The record lives in
// the library, which must stay open while this is used.
class Plugin {
 public:
  // Hands the host to the plug-in through setHost.
  Plugin(Host& host, OfxPlugin& record);

  const OfxPlugin& record() const { return *record_; }
  Host& host() const { return *host_; }

  // Any action, as the plug-in's main entry receives it.
  OfxStatus action(const char* name, const void* handle = nullptr,
                   OfxPropertySetHandle inArgs = nullptr,
                   OfxPropertySetHandle outArgs = nullptr) const;

  OfxStatus load() const;
  OfxStatus unload() const;
  // Describe on a fresh descriptor.
  OfxStatus describe(Effect& descriptor) const;
  // Describe-in-context, on a descriptor made from the described one (see Effect).
  OfxStatus describeInContext(Effect& descriptor, std::string_view context) const;
  // Create and destroy instance, on an instance Effect.
  OfxStatus createInstance(Effect& instance) const;
  OfxStatus destroyInstance(Effect& instance) const;
  // Instance changed, for a change of parameter `name` at `time`, for `reason` (one of the
  // kOfxChange... values), at render scale 1.
  OfxStatus instanceChanged(Effect& instance, std::string_view reason, std::string_view name,
                            OfxTime time) const;

  // Render, into the output clip's image at args.time.
  OfxStatus render(Effect& instance, const RenderArgs& args) const;
  // The region of definition at `time`, render scale 1; *region is left alone unless written.
  OfxStatus regionOfDefinition(Effect& instance, OfxTime time, OfxRectD* region) const;
  // The regions of interest for a render of `requested` (canonical) at `time`: what the
  // plug-in wrote of "OfxImageClipPropRoI_" and each input clip's name.
  OfxStatus regionsOfInterest(Effect& instance, OfxTime time, const OfxRectD& requested,
                              Answers* regions) const;
  // Clip preferences: what the plug-in wrote of the out-arguments a host offers.
  OfxStatus clipPreferences(Effect& instance, Answers* preferences) const;

 private:
  Host* host_;
  OfxPlugin* record_;
};

}  // namespace tavrin::host
