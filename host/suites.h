#pragma once

#include <string_view>

#include "ofx_image_effect.h"
#include "ofx_message.h"
#include "ofx_param.h"
#include "ofx_property.h"

namespace tavrin::host {

// The suites this host implements, shared by every Host: each function finds its host through
// the handle it is given. Functions the host does not implement answer kOfxStatErrUnsupported.
const OfxPropertySuiteV1& propertySuite();
const OfxParameterSuiteV1& parameterSuite();
const OfxImageEffectSuiteV1& imageEffectSuite();
// Messages are recorded in the Host of the effect they are posted on.
const OfxMessageSuiteV1& messageSuiteV1();
const OfxMessageSuiteV2& messageSuiteV2();

// The suite of that name and version, or null.
const void* suite(std::string_view name, int version);

}  // namespace tavrin::host
