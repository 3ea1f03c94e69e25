#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "faults.h"
#include "messages.h"
#include "ofx_core.h"
#include "property_set.h"

namespace tavrin::host {

struct LentImage;

// The host side of the conversation: the structure given to the plug-in's setHost, the
// properties that describe the host, and the faults it is told to produce. Every object the
// plug-in reaches through a handle belongs to one Host, which must outlive them.
class Host {
 public:
  Host();
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // The structure for setHost; valid while the Host lives.
  OfxHost* ofxHost() { return &ofxHost_; }
  PropertySet& properties() { return properties_; }
  // Gives the host another kOfxPropName, to stand in for a named host; the plug-in reads it
  // from the host's properties.
  void presentAs(std::string name) { properties_.put(kOfxPropName, Strings{std::move(name)}); }
  Faults& faults() { return faults_; }
  const Faults& faults() const { return faults_; }
  // What the plug-in posted through the message suite.
  Messages& messages() { return messages_; }
  const Messages& messages() const { return messages_; }

  // The suite names the plug-in asked fetchSuite for, in order.
  std::vector<std::string> fetchedSuites() const;
  // Clip names the plug-in asked clipGetHandle for on an effect that does not define them, in
  // order: the standard makes a name defined in the effect's context a precondition.
  void noteUndefinedClip(std::string name);
  std::vector<std::string> undefinedClipsAsked() const;

  // Images handed to the plug-in: lend gives the handle of a new one; release takes it back,
  // kOfxStatErrBadHandle for a handle not lent or already released.
  OfxPropertySetHandle lend(std::unique_ptr<LentImage> image);
  OfxStatus release(OfxPropertySetHandle image);
  // The Host that lent an image handle still out, or null: a released handle is never
  // dereferenced again, so a second release is answered instead of reading freed memory.
  static Host* lenderOf(OfxPropertySetHandle image);
  // How many images were lent and released since the Host was made.
  int imagesFetched() const;
  int imagesReleased() const;

  // The abort query: counts it, and answers as faults().abortAfter and abortWhen say.
  bool abortRequested();
  int abortQueries() const { return abortQueries_; }
  void resetAbortQueries() { abortQueries_ = 0; }

 private:
  static const void* fetchSuite(OfxPropertySetHandle host, const char* name, int version);

  PropertySet properties_;
  OfxHost ofxHost_;
  Faults faults_;
  Messages messages_;
  mutable std::mutex mutex_;  // guards what follows
  std::vector<std::string> fetched_;
  std::vector<std::string> undefinedClips_;
  std::map<OfxPropertySetHandle, std::unique_ptr<LentImage>> lent_;
  int imagesFetched_ = 0;
  int imagesReleased_ = 0;
  std::atomic<int> abortQueries_ = 0;
};

}  // namespace tavrin::host
