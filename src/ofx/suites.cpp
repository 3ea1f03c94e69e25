#include "ofx/suites.h"

namespace tavrin::ofx {
namespace {

// Written by setHost and the load action only, which the host calls before any other action.
OfxHost* host = nullptr;
const OfxPropertySuiteV1* propertySuite = nullptr;
const OfxParameterSuiteV1* parameterSuite = nullptr;
const OfxImageEffectSuiteV1* imageEffectSuite = nullptr;

template <class Suite>
const Suite* fetch(const char* name) {
  return static_cast<const Suite*>(host->fetchSuite(host->host, name, 1));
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
  return suitesLoaded() ? kOfxStatOK : kOfxStatErrMissingHostFeature;
}

bool suitesLoaded() {
  return propertySuite != nullptr && parameterSuite != nullptr && imageEffectSuite != nullptr;
}

const OfxPropertySuiteV1& prop() { return *propertySuite; }
const OfxParameterSuiteV1& params() { return *parameterSuite; }
const OfxImageEffectSuiteV1& fx() { return *imageEffectSuite; }

}  // namespace tavrin::ofx
