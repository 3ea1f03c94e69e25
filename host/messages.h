#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ofx_image_effect.h"

namespace tavrin::host {

// One message the plug-in posted for the user.
struct Message {
  std::string type;  // kOfxMessageError, kOfxMessageWarning, ...
  std::string id;    // empty when the plug-in gave none
  std::string text;
  bool persistent = false;  // set with setPersistentMessage

  bool operator==(const Message&) const = default;
};

// What the plug-in told the user, by effect handle: every message in the order posted, and
// the persistent message each effect carries until it is cleared or replaced. Thread-safe.
class Messages {
 public:
  void post(OfxImageEffectHandle effect, Message message);
  void clearPersistent(OfxImageEffectHandle effect);

  std::vector<Message> posted(OfxImageEffectHandle effect) const;
  std::optional<Message> persistent(OfxImageEffectHandle effect) const;
  // The text of the error (or fatal error) posted last on the effect, persistent or not.
  std::optional<std::string> lastError(OfxImageEffectHandle effect) const;

 private:
  mutable std::mutex mutex_;  // guards what follows
  std::map<OfxImageEffectHandle, std::vector<Message>> posted_;
  std::map<OfxImageEffectHandle, Message> persistent_;
};

}  // namespace tavrin::host
