#include "host.h"

#include "property_schema.h"
#include "suites.h"

namespace tavrin::host {

Host::Host() : properties_(*this, hostProperties()), ofxHost_{properties_.handle(), fetchSuite} {}

std::vector<std::string> Host::fetchedSuites() const {
  const std::lock_guard lock(mutex_);
  return fetched_;
}

const void* Host::fetchSuite(OfxPropertySetHandle hostHandle, const char* name, int version) {
  const PropertySet* properties = fromHandle<PropertySet>(hostHandle);
  if (properties == nullptr || name == nullptr) {
    return nullptr;
  }
  Host& host = properties->host();
  {
    const std::lock_guard lock(host.mutex_);
    host.fetched_.emplace_back(name);
  }
  return host.faults().withholds(name) ? nullptr : suite(name, version);
}

}  // namespace tavrin::host
