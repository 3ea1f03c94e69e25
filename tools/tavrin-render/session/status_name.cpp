/*
 * Turns OpenFX status codes into names and failed calls into PluginFailure. One requireSuccess
 * reports the bare status name; the other goes through failureReason, which prefers the plug-in's
 * last error message.
 */
#include "status_name.h"

#include <array>
#include <optional>

#include "session/plugin_failure.h"

namespace tavrin::cli {

std::string statusName(OfxStatus status) {
  // The index is the status number, so the order must stay that of the OpenFX codes.
  static constexpr std::array<std::string_view, 15> names{
      "kOfxStatOK",           "kOfxStatFailed",      "kOfxStatErrFatal",
      "kOfxStatErrUnknown",   "kOfxStatErrMissingHostFeature", "kOfxStatErrUnsupported",
      "kOfxStatErrExists",    "kOfxStatErrFormat",   "kOfxStatErrMemory",
      "kOfxStatErrBadHandle", "kOfxStatErrBadIndex", "kOfxStatErrValue",
      "kOfxStatReplyYes",     "kOfxStatReplyNo",     "kOfxStatReplyDefault",
  };
  // The sign is tested before the cast, since a negative status would turn into a huge index; -1
  // comes out as "status -1".
  if (status >= 0 && static_cast<std::size_t>(status) < names.size()) return std::string(names[static_cast<std::size_t>(status)]);
  return "status " + std::to_string(status);
}

void requireSuccess(OfxStatus status, std::string_view step, bool defaultAllowed) {
  if (status == kOfxStatOK || (defaultAllowed && status == kOfxStatReplyDefault)) return;
  throw PluginFailure(std::string(step) + " failed: " + statusName(status));
}

std::string failureReason(OfxStatus status, const host::Messages& messages, OfxImageEffectHandle effect) {
  return messages.lastError(effect).value_or(statusName(status));
}

void requireSuccess(OfxStatus status, std::string_view step, const host::Messages& messages,
                    OfxImageEffectHandle effect) {
  // This form has no defaultAllowed, so kOfxStatReplyDefault counts as a failure here.
  if (status == kOfxStatOK) return;
  throw PluginFailure(std::string(step) + " failed: " + failureReason(status, messages, effect));
}

}  // namespace tavrin::cli
