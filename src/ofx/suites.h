#pragma once

#include <string>

#include "ofx_core.h"
#include "ofx_image_effect.h"
#include "ofx_message.h"
#include "ofx_param.h"
#include "ofx_property.h"

namespace tavrin::ofx {

// Keeps the host structure for the load action; nothing else.
void setHost(OfxHost* host);

// The load action: fetches the three suites, version 1. kOfxStatErrMissingHostFeature unless
// the host gave all of them. Then the optional message suite, version 2, else version 1, and
// the host's name.
OfxStatus loadSuites();

// True once a load has obtained all three suites.
bool suitesLoaded();

// The host's name (its kOfxPropName) as the last load action read it; empty when the host did
// not say. The host structure itself is only used during the load action.
const std::string& hostName();

// The host's suites; only valid while suitesLoaded().
const OfxPropertySuiteV1& prop();
const OfxParameterSuiteV1& params();
const OfxImageEffectSuiteV1& fx();

// The host's message suite, where it has one: at most one of the two is non-null.
const OfxMessageSuiteV2* messagesV2();
const OfxMessageSuiteV1* messagesV1();

}  // namespace tavrin::ofx
