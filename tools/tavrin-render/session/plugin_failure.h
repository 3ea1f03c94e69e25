#pragma once

#include <stdexcept>

namespace tavrin::cli {

// The plug-in could not do what it was asked (load, describe, create an instance, apply a look,
// render). The message names the step and the plug-in's status; the tool exits with status 1.
class PluginFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tavrin::cli
