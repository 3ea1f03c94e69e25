#pragma once

#include <string>
#include <string_view>

#include "messages.h"
#include "ofx_core.h"

namespace tavrin::cli {

// "kOfxStatErrValue" for 11; "status 42" for a number the standard does not name.
std::string statusName(OfxStatus status);

// Throws PluginFailure "<step> failed: <status name>" unless the status is kOfxStatOK (or, with
// `defaultAllowed`, kOfxStatReplyDefault: the plug-in left the host its default behaviour).
void requireSuccess(OfxStatus status, std::string_view step, bool defaultAllowed = false);

// Why a call on `effect` failed: the error the plug-in posted on it last, else the status name.
std::string failureReason(OfxStatus status, const host::Messages& messages, OfxImageEffectHandle effect);

// The same as requireSuccess, saying the plug-in's own message in place of the status name
// where it posted one on `effect`.
void requireSuccess(OfxStatus status, std::string_view step, const host::Messages& messages,
                    OfxImageEffectHandle effect);

}  // namespace tavrin::cli
