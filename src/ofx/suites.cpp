#include "ofx/suites.h"

#include <new>
#include <string>

namespace tavrin::ofx {
namespace {

// Written by setHost and the load action only, which the host calls before any other action.
OfxHost* host = nullptr;
const OfxPropertySuiteV1* propertySuite = nullptr;
const OfxParameterSuiteV1* parameterSuite = nullptr;
const OfxImageEffectSuiteV1* imageEffectSuite = nullptr;
const OfxMessageSuiteV2* messageSuiteV2 = nullptr;
const OfxMessageSuiteV1* messageSuiteV1 = nullptr;
std::string loadedHostName;

template <class Suite>
const Suite* fetch(const char* name, int version = 1) {
  return static_cast<const Suite*>(host->fetchSuite(host->host, name, version));
}

}  // namespace

void setHost(OfxHost* newHost) { host = newHost; }

OfxStatus loadSuites() {
  if (host == nullptr || host->fetchSuite == nullptr) {
    return kOfxStatErrMissingHostFeature;
  }
  // All three are asked for even when one is missing.
  propertySuite = fetch<OfxPropertySuiteV1>(kOfxPropertySuite);
  parameterSuite = fetch<OfxParameterSuiteV1>(kOfxParameterSuite);
  imageEffectSuite = fetch<OfxImageEffectSuiteV1>(kOfxImageEffectSuite);
  messageSuiteV2 = nullptr;
  messageSuiteV1 = nullptr;
  if (!suitesLoaded()) {
    return kOfxStatErrMissingHostFeature;
  }
  // Without one, failures are told by their statuses alone.
  messageSuiteV2 = fetch<OfxMessageSuiteV2>(kOfxMessageSuite, 2);
  if (messageSuiteV2 == nullptr) {
    messageSuiteV1 = fetch<OfxMessageSuiteV1>(kOfxMessageSuite, 1);
  }
  char* name = nullptr;
  const bool named = propertySuite->propGetString(host->host, kOfxPropName, 0, &name) == kOfxStatOK;
  try {
    loadedHostName = named && name != nullptr ? name : "";
  } catch (const std::bad_alloc&) {
    return kOfxStatErrMemory;  // the load action's own status; nothing may leave it
  }
  return kOfxStatOK;
}

bool suitesLoaded() {
  return propertySuite != nullptr && parameterSuite != nullptr && imageEffectSuite != nullptr;
}

const std::string& hostName() { return loadedHostName; }

const OfxPropertySuiteV1& prop() { return *propertySuite; }
const OfxParameterSuiteV1& params() { return *parameterSuite; }
const OfxImageEffectSuiteV1& fx() { return *imageEffectSuite; }
const OfxMessageSuiteV2* messagesV2() { return messageSuiteV2; }
const OfxMessageSuiteV1* messagesV1() { return messageSuiteV1; }

}  // namespace tavrin::ofx
