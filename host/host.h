#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "faults.h"
#include "ofx_core.h"
#include "property_set.h"

namespace tavrin::host {

// The host side of the conversation: the structure given to the plug-in's setHost, the
// properties that describe the host, and the faults it is told to produce. Every object the
// plug-in reaches through a handle belongs to one Host, which must outlive them.
class Host {
 public:
  Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // The structure for setHost; valid while the Host lives.
  OfxHost* ofxHost() { return &ofxHost_; }
  PropertySet& properties() { return properties_; }
  Faults& faults() { return faults_; }
  const Faults& faults() const { return faults_; }

  // The suite names the plug-in asked fetchSuite for, in order.
  std::vector<std::string> fetchedSuites() const;

 private:
  static const void* fetchSuite(OfxPropertySetHandle host, const char* name, int version);

  PropertySet properties_;
  OfxHost ofxHost_;
  Faults faults_;
  mutable std::mutex mutex_;
  std::vector<std::string> fetched_;
};

}  // namespace tavrin::host
