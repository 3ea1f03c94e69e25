#pragma once

#include <string_view>

#include "effect.h"
#include "host.h"
#include "ofx_core.h"

namespace tavrin::host {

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

 private:
  Host* host_;
  OfxPlugin* record_;
};

}  // namespace tavrin::host
