/*
 * Gives the plug-in its suites and keeps track of the images lent to it. An image sits in its
 * Host's lent_ map under its handle, and a process-wide registry leads from the same handle back
 * to that Host, because a release arrives with nothing but the handle. Where both mutexes are
 * needed, the Host's is taken first and the registry's second; the opposite order elsewhere could
 * deadlock.
 */
#include "host.h"

#include <utility>

#include "guarded.h"
#include "image.h"
#include "property_schema.h"
#include "suites.h"

namespace tavrin::host {
namespace {

// Every image handle lent and not yet released, across all hosts of the process.
struct Lenders {
  std::mutex mutex;
  std::map<OfxPropertySetHandle, Host*> byImage;
};

Lenders& lenders() {
  static Lenders registry;
  return registry;
}

}  // namespace

Host* Host::lenderOf(OfxPropertySetHandle image) {
  Lenders& registry = lenders();
  const std::lock_guard lock(registry.mutex);
  const auto found = registry.byImage.find(image);
  return found != registry.byImage.end() ? found->second : nullptr;
}

Host::Host()
    : properties_(*this, hostProperties()),
      ofxHost_{properties_.handle(), guarded<fetchSuite>} {}

Host::~Host() {
  // Handles still out leave the registry before the members are destroyed, so a late release finds
  // no lender instead of a dead Host.
  Lenders& registry = lenders();
  const std::lock_guard registered(registry.mutex);
  for (const auto& [handle, image] : lent_) registry.byImage.erase(handle);
}

std::vector<std::string> Host::fetchedSuites() const {
  const std::lock_guard lock(mutex_);
  return fetched_;
}

void Host::noteUndefinedClip(std::string name) {
  const std::lock_guard lock(mutex_);
  undefinedClips_.push_back(std::move(name));
}

std::vector<std::string> Host::undefinedClipsAsked() const {
  const std::lock_guard lock(mutex_);
  return undefinedClips_;
}

OfxPropertySetHandle Host::lend(std::unique_ptr<LentImage> image) {
  // Read before the move below empties the pointer.
  const OfxPropertySetHandle handle = image->properties.handle();
  const std::lock_guard lock(mutex_);
  lent_.emplace(handle, std::move(image));
  ++imagesFetched_;
  Lenders& registry = lenders();
  const std::lock_guard registered(registry.mutex);
  registry.byImage.insert_or_assign(handle, this);
  return handle;
}

OfxStatus Host::release(OfxPropertySetHandle image) {
  // Declared ahead of both locks, so destroyed after them: the image is freed once no map lists it
  // and no mutex is held.
  std::unique_ptr<LentImage> returned;
  const std::lock_guard lock(mutex_);
  const auto found = lent_.find(image);
  if (found == lent_.end()) {
    return kOfxStatErrBadHandle;
  }
  returned = std::move(found->second);
  lent_.erase(found);
  ++imagesReleased_;
  Lenders& registry = lenders();
  const std::lock_guard registered(registry.mutex);
  registry.byImage.erase(image);
  return kOfxStatOK;
}

int Host::imagesFetched() const {
  const std::lock_guard lock(mutex_);
  return imagesFetched_;
}

int Host::imagesReleased() const {
  const std::lock_guard lock(mutex_);
  return imagesReleased_;
}

bool Host::abortRequested() {
  // With abortAfter at 2, the queries numbered 0 and 1 pass and number 2 is the first to answer
  // true. The atomic post-increment gives concurrent queries distinct numbers.
  const int answered = abortQueries_++;
  const bool counted = faults_.abortAfter && answered >= *faults_.abortAfter;
  return counted || (faults_.abortWhen && faults_.abortWhen());
}

const void* Host::fetchSuite(OfxPropertySetHandle hostHandle, const char* name, int version) {
  const PropertySet* properties = fromHandle<PropertySet>(hostHandle);
  if (properties == nullptr || name == nullptr) {
    return nullptr;
  }
  Host& host = properties->host();
  {
    // Noted before the faults are consulted, so a withheld suite is still listed as asked for.
    const std::lock_guard lock(host.mutex_);
    host.fetched_.emplace_back(name);
  }
  const Faults& faults = host.faults();
  if (faults.withholds(name) ||
      (std::string_view(name) == kOfxMessageSuite && version > faults.newestMessageSuite)) {
    return nullptr;
  }
  return suite(name, version);
}

}  // namespace tavrin::host
