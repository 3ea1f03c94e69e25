#include "ofx/failure_notice.h"

#include <mutex>
#include <string>

#include "ofx/instance.h"
#include "ofx/properties.h"
#include "ofx/suites.h"

namespace tavrin::ofx {
namespace {

// The Instance attached to the effect, or null for a descriptor or an effect without one.
Instance* attached(OfxImageEffectHandle effect) {
  void* data = nullptr;
  if (prop().propGetPointer(properties(effect), kOfxPropInstanceData, 0, &data) != kOfxStatOK) {
    return nullptr;
  }
  return static_cast<Instance*>(data);
}

// The host's answer changes nothing: the action's status already says that it failed.
void post(OfxImageEffectHandle effect, const char* text, bool persistent) {
  if (const OfxMessageSuiteV2* v2 = messagesV2()) {
    const auto poster = persistent ? v2->setPersistentMessage : v2->message;
    static_cast<void>(poster(effect, kOfxMessageError, "", "%s", text));
  } else if (const OfxMessageSuiteV1* v1 = messagesV1()) {
    static_cast<void>(v1->message(effect, kOfxMessageError, "", "%s", text));
  }
}

bool canTell() { return messagesV2() != nullptr || messagesV1() != nullptr; }

}  // namespace

void tellFailure(OfxImageEffectHandle effect, const char* text) noexcept {
  if (!canTell() || text == nullptr || *text == '\0') {
    return;
  }
  try {
    Instance* instance = attached(effect);
    if (instance != nullptr) {
      const std::lock_guard lock(instance->noticeMutex);
      if (instance->notice == text) {
        return;
      }
      instance->notice = text;
    }
    post(effect, text, instance != nullptr);
  } catch (...) {
    // Telling is best effort; the status is what counts.
  }
}

void tellRenderSucceeded(OfxImageEffectHandle effect) noexcept {
  if (!canTell()) {
    return;
  }
  try {
    Instance* instance = attached(effect);
    if (instance == nullptr) {
      return;
    }
    {
      const std::lock_guard lock(instance->noticeMutex);
      if (instance->notice.empty()) {
        return;
      }
      instance->notice.clear();
    }
    if (const OfxMessageSuiteV2* suite = messagesV2()) {
      static_cast<void>(suite->clearPersistentMessage(effect));
    }
  } catch (...) {
  }
}

}  // namespace tavrin::ofx
