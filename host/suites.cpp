/*
 * Maps a suite's name and version to the address of its function table.
 */
#include "suites.h"

namespace tavrin::host {

const void* suite(std::string_view name, int version) {
  // Handled before the general version check, which would turn away version 2 of the message
  // suite.
  if (name == kOfxMessageSuite) {
    return version == 1 ? static_cast<const void*>(&messageSuiteV1())
           : version == 2 ? static_cast<const void*>(&messageSuiteV2())
                          : nullptr;
  }
  if (version != 1) {
    return nullptr;
  }
  if (name == kOfxPropertySuite) {
    return &propertySuite();
  }
  if (name == kOfxParameterSuite) {
    return &parameterSuite();
  }
  if (name == kOfxImageEffectSuite) {
    return &imageEffectSuite();
  }
  return nullptr;
}

}  // namespace tavrin::host
