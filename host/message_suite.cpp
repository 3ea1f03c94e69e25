/*
 * Implements versions 1 and 2 of the OpenFX message suite by expanding the plug-in's printf-style
 * text and posting it to the host's Messages under the effect's handle. Plain and persistent
 * messages share record and differ only in the flag they pass. Both entry points are variadic, so
 * they run their bodies through answered, while clearPersistent is wrapped in guarded.
 */
#include <cstdarg>
#include <cstdio>
#include <string>

#include "effect.h"
#include "guarded.h"
#include "host.h"
#include "ofx_message.h"
#include "suites.h"

namespace tavrin::host {
namespace {

std::string formatted(const char* format, va_list arguments) {
  // The measuring pass uses up a va_list, so it runs on a copy and leaves the original for the
  // pass that writes.
  va_list counting;
  va_copy(counting, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, counting);
  va_end(counting);
  // A negative length is a formatting error: the text becomes empty, but record still posts the
  // message.
  if (length < 0) {
    return {};
  }
  std::string text(static_cast<std::size_t>(length), '\0');
  // The extra byte is for the terminator, which lands on the string's own: "abc" has length 3 and
  // is written with a limit of 4.
  std::vsnprintf(text.data(), text.size() + 1, format, arguments);
  return text;
}

// Messages are recorded on the effect they are posted on; one without an effect has nowhere
// to go here.
OfxStatus record(void* handle, const char* type, const char* id, const char* format,
                 va_list arguments, bool persistent) {
  Effect* effect = fromHandle<Effect>(static_cast<OfxImageEffectHandle>(handle));
  if (effect == nullptr) {
    return kOfxStatErrBadHandle;
  }
  if (type == nullptr || format == nullptr) {
    return kOfxStatErrValue;
  }
  effect->properties().host().messages().post(
      effect->handle(),
      {type, id != nullptr ? id : "", formatted(format, arguments), persistent});
  return kOfxStatOK;
}

OfxStatus message(void* handle, const char* type, const char* id, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  // The lambda reads this function's own argument list by reference, so va_end has to wait until
  // it has returned.
  const OfxStatus status =
      answered<OfxStatus>([&] { return record(handle, type, id, format, arguments, false); });
  va_end(arguments);
  return status;
}

OfxStatus setPersistent(void* handle, const char* type, const char* id, const char* format,
                        ...) {
  va_list arguments;
  va_start(arguments, format);
  const OfxStatus status =
      answered<OfxStatus>([&] { return record(handle, type, id, format, arguments, true); });
  va_end(arguments);
  return status;
}

OfxStatus clearPersistent(void* handle) {
  Effect* effect = fromHandle<Effect>(static_cast<OfxImageEffectHandle>(handle));
  if (effect == nullptr) {
    return kOfxStatErrBadHandle;
  }
  effect->properties().host().messages().clearPersistent(effect->handle());
  return kOfxStatOK;
}

constexpr OfxMessageSuiteV1 version1{message};
constexpr OfxMessageSuiteV2 version2{message, setPersistent, guarded<clearPersistent>};

}  // namespace

const OfxMessageSuiteV1& messageSuiteV1() { return version1; }
const OfxMessageSuiteV2& messageSuiteV2() { return version2; }

}  // namespace tavrin::host
