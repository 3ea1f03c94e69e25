/*
 * Keeps a log of messages and at most one current persistent message for each effect handle, both
 * under one mutex. A persistent message goes into both maps, so clearing it leaves the log, and
 * with it lastError, unchanged. Readers get copies, which stay valid once the lock is released.
 */
#include "messages.h"

#include "ofx_message.h"

namespace tavrin::host {

void Messages::post(OfxImageEffectHandle effect, Message message) {
  const std::lock_guard lock(mutex_);
  if (message.persistent) {
    // Must copy, and come before the push_back below, which moves the message away.
    persistent_.insert_or_assign(effect, message);
  }
  posted_[effect].push_back(std::move(message));
}

void Messages::clearPersistent(OfxImageEffectHandle effect) {
  const std::lock_guard lock(mutex_);
  persistent_.erase(effect);
}

std::vector<Message> Messages::posted(OfxImageEffectHandle effect) const {
  const std::lock_guard lock(mutex_);
  const auto found = posted_.find(effect);
  return found != posted_.end() ? found->second : std::vector<Message>{};
}

std::optional<Message> Messages::persistent(OfxImageEffectHandle effect) const {
  const std::lock_guard lock(mutex_);
  const auto found = persistent_.find(effect);
  return found != persistent_.end() ? std::optional(found->second) : std::nullopt;
}

std::optional<std::string> Messages::lastError(OfxImageEffectHandle effect) const {
  const std::lock_guard lock(mutex_);
  const auto found = posted_.find(effect);
  if (found == posted_.end()) {
    return std::nullopt;
  }
  // Searches from the newest: after error A, error B and a warning, the result is B's text.
  for (auto message = found->second.rbegin(); message != found->second.rend(); ++message) {
    if (message->type == kOfxMessageError || message->type == kOfxMessageFatal) {
      return message->text;
    }
  }
  return std::nullopt;
}

}  // namespace tavrin::host
