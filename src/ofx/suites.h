#pragma once

#include "ofx_core.h"
#include "ofx_image_effect.h"
#include "ofx_param.h"
#include "ofx_property.h"

namespace tavrin::ofx {

// Keeps the host structure for the load action; nothing else.
void setHost(OfxHost* host);

// The load action: fetches the three suites, version 1. kOfxStatErrMissingHostFeature unless
// the host gave all of them.
OfxStatus loadSuites();

// True once a load has obtained all three suites.
bool suitesLoaded();

// The host's suites; only valid while suitesLoaded().
const OfxPropertySuiteV1& prop();
const OfxParameterSuiteV1& params();
const OfxImageEffectSuiteV1& fx();

}  // namespace tavrin::ofx
