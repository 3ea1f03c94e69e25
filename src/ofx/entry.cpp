// Tavrin: one OpenFX image-effect plug-in, "net.quillfen.tavrin" at the project's version, in
// the filter, general and generator contexts; 32-bit float images only, fully render-thread safe.

#include <array>
#include <new>
#include <stdexcept>
#include <string_view>

#include "foundation/workers.h"
#include "ofx/actions.h"
#include "ofx/errors.h"
#include "ofx/failure_notice.h"
#include "ofx/suites.h"
#include "ofx_core.h"
#include "ofx_image_effect.h"
#include "tavrin_version.h"

#if defined(_WIN32)
#define TAVRIN_EXPORT extern "C" __declspec(dllexport)
#else
#define TAVRIN_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace tavrin::ofx {
namespace {

struct Action {
  std::string_view name;
  Handler handler;
};

// Compared in this order, by exact name, once the suites are loaded.
constexpr std::array<Action, 9> actions{{
    {kOfxActionDescribe, describe},
    {kOfxImageEffectActionDescribeInContext, describeInContext},
    {kOfxActionCreateInstance, createInstance},
    {kOfxActionDestroyInstance, destroyInstance},
    {kOfxActionInstanceChanged, instanceChanged},
    {kOfxImageEffectActionRender, render},
    {kOfxImageEffectActionGetRegionOfDefinition, getRegionOfDefinition},
    {kOfxImageEffectActionGetRegionsOfInterest, getRegionsOfInterest},
    {kOfxImageEffectActionGetClipPreferences, getClipPreferences},
}};

// The one place where exceptions become statuses, and where a failure that says why is told
// to the user.
OfxStatus guarded(const Action& action, OfxImageEffectHandle effect,
                  OfxPropertySetHandle inArgs, OfxPropertySetHandle outArgs) noexcept {
  try {
    const OfxStatus status = action.handler(effect, inArgs, outArgs);
    if (action.name == kOfxImageEffectActionRender && status == kOfxStatOK) {
      tellRenderSucceeded(effect);
    }
    return status;
  } catch (const Error& error) {
    return error.status;
  } catch (const Cancelled&) {
    return kOfxStatOK;  // an aborted render succeeds; the host discards the frame
  } catch (const std::bad_alloc&) {
    return kOfxStatErrMemory;
  } catch (const std::invalid_argument& error) {
    tellFailure(effect, error.what());
    return kOfxStatErrValue;
  } catch (const std::runtime_error& error) {
    tellFailure(effect, error.what());
    return kOfxStatFailed;
  } catch (...) {
    return kOfxStatFailed;
  }
}

OfxStatus entry(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                OfxPropertySetHandle outArgs) {
  // A null action name matches nothing.
  const std::string_view name = action != nullptr ? action : "";
  if (name == kOfxActionLoad) {
    return loadSuites();
  }
  if (name == kOfxActionUnload) {
    // Every instance is gone: no loop runs, and the parked workers are joined. They are
    // joined again, if a later load started them, when the module itself is unloaded.
    foundation::shutdownWorkers();
    return kOfxStatOK;
  }
  if (!suitesLoaded()) {
    return kOfxStatErrMissingHostFeature;
  }
  const auto effect = static_cast<OfxImageEffectHandle>(const_cast<void*>(handle));
  for (const Action& candidate : actions) {
    if (name == candidate.name) {
      return guarded(candidate, effect, inArgs, outArgs);
    }
  }
  return kOfxStatReplyDefault;
}

void storeHost(OfxHost* host) { setHost(host); }

OfxPlugin plugin{
    kOfxImageEffectPluginApi,
    kOfxImageEffectPluginApiVersion,
    "net.quillfen.tavrin",
    kVersionMajor,
    kVersionMinor,
    storeHost,
    entry,
};

}  // namespace
}  // namespace tavrin::ofx

TAVRIN_EXPORT int OfxGetNumberOfPlugins(void) { return 1; }

TAVRIN_EXPORT OfxPlugin* OfxGetPlugin(int nth) {
  return nth == 0 ? &tavrin::ofx::plugin : nullptr;
}
