/*
 * Gives tests small scenes to render and compare, all on one plug-in that is loaded once per
 * program. The first scene builds the shared state, which loads and describes the plug-in and
 * creates a keeper instance; later scenes only add an instance of their own. Because the host is
 * shared too, a scene counts images from where the counters stood when it was made, and resets the
 * host's faults when it ends. `generatorFrame` stands apart: it takes a caller's session through a
 * whole life, from load to unload.
 */
#include "render_scene.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>

#include "look/controls.h"
#include "plugin/session.h"

namespace tavrin::test {
namespace {

// The plug-in as the whole test program shares it.
struct Shared {
  Shared() {
    // The || stops at the first failure, so nothing is described by a plug-in that did not load.
    if (session.plugin.load() != kOfxStatOK || session.plugin.describe(described) != kOfxStatOK) {
      throw std::runtime_error("the plug-in does not load");
    }
    keeper = &instance(kOfxImageEffectContextGeneral);
  }

  // Destroys only the keeper, as scenes destroy their own instances. It runs at program exit, when
  // no test is left to report a status to.
  ~Shared() { static_cast<void>(session.plugin.destroyInstance(*keeper)); }

  // A new instance, created in the plug-in.
  host::Effect& instance(const std::string& context) {
    // A context seen for the first time gets an empty entry here and is described once; later
    // instances reuse that descriptor.
    auto& descriptor = descriptors[context];
    if (!descriptor) {
      descriptor = std::make_unique<host::Effect>(session.host, described);
      if (session.plugin.describeInContext(*descriptor, context) != kOfxStatOK) {
        throw std::runtime_error("the plug-in cannot be described in " + context);
      }
    }
    // Held by pointer, so an effect keeps its address when the vector grows and the references
    // handed out stay valid.
    effects.push_back(std::make_unique<host::Effect>(session.host, *descriptor, context));
    host::Effect& effect = *effects.back();
    if (session.plugin.createInstance(effect) != kOfxStatOK) {
      throw std::runtime_error("no instance in " + context);
    }
    return effect;
  }

  // Declared first and so destroyed last: the effects below are built on its host.
  Session session;
  host::Effect described{session.host};
  std::map<std::string, std::unique_ptr<host::Effect>> descriptors;
  std::vector<std::unique_ptr<host::Effect>> effects;  // kept: handles must stay valid
  host::Effect* keeper = nullptr;
};

// Built on first use. If the constructor throws, the static stays unset and the next call tries
// again.
Shared& shared() {
  static Shared plugin;
  return plugin;
}

const Control& control(std::string_view name) {
  for (const Control& row : controls()) {
    if (row.name == name) {
      return row;
    }
  }
  throw std::out_of_range("no control " + std::string(name));
}

}  // namespace

host::ImageFormat imageFormat(OfxRectI bounds) {
  host::ImageFormat format;
  format.bounds = bounds;
  return format;
}

// Works before or after the plug-in creates the instance: `generatorFrame` calls it before,
// `RenderScene` after.
host::Clip& useProject(host::Effect& effect) {
  host::PropertySet& props = effect.properties();
  props.put(kOfxImageEffectPropProjectSize, host::Doubles{96, 54});
  props.put(kOfxImageEffectPropProjectExtent, host::Doubles{96, 54});
  host::Clip* output = effect.clip(kOfxImageEffectOutputClipName);
  if (output == nullptr) {
    throw std::out_of_range("no clip " + std::string(kOfxImageEffectOutputClipName));
  }
  output->connect(imageFormat());
  return *output;
}

host::Fill uniform(host::Rgba value) {
  return [value](int, int) { return value; };
}

std::string identifier(std::string_view name) {
  std::string id(name);
  for (char& c : id) {
    // The cast matters because `isalnum` is undefined for negative values, which a plain char may
    // hold. As an example, "x2 < x1" becomes "x2___x1".
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
      c = '_';
    }
  }
  return id;
}

// Pixel (x, y) lands at (y - y1) × width + (x - x1), so (3, 2) of a 96 wide frame is element 195.
// Empty bounds give an empty vector.
std::vector<host::Rgba> snapshot(const host::Image& image) {
  std::vector<host::Rgba> pixels;
  const OfxRectI& b = image.format().bounds;
  for (int y = b.y1; y < b.y2; ++y) {
    for (int x = b.x1; x < b.x2; ++x) {
      pixels.push_back(image.pixel(x, y));
    }
  }
  return pixels;
}

// Failures are recorded and the steps go on, since a function returning a value cannot use ASSERT.
// Without an instance the result is empty, but the plug-in is still unloaded.
std::vector<host::Rgba> generatorFrame(Session& session,
                                       const std::function<void(host::ParamSet&)>& look) {
  std::vector<host::Rgba> pixels;
  host::Effect described(session.host);
  EXPECT_EQ(session.plugin.load(), kOfxStatOK);
  EXPECT_EQ(session.plugin.describe(described), kOfxStatOK);
  host::Effect descriptor(session.host, described);
  EXPECT_EQ(session.plugin.describeInContext(descriptor, kOfxImageEffectContextGenerator),
            kOfxStatOK);
  host::Effect effect(session.host, descriptor, kOfxImageEffectContextGenerator);
  host::Clip& output = useProject(effect);
  if (session.plugin.createInstance(effect) == kOfxStatOK) {
    // Calling an empty `std::function` would throw.
    if (look) {
      look(effect.params());
    }
    EXPECT_EQ(session.plugin.render(effect, {0, {1, 1}, projectPixels, kOfxImageFieldNone}),
              kOfxStatOK);
    // Copied out before the instance and the plug-in go away.
    pixels = snapshot(output.image(0));
    EXPECT_EQ(session.plugin.destroyInstance(effect), kOfxStatOK);
  } else {
    ADD_FAILURE() << "no instance";
  }
  EXPECT_EQ(session.plugin.unload(), kOfxStatOK);
  return pixels;
}

// Stricter than ==: 0.0 and -0.0 count as different, while a NaN matches an identical NaN.
bool sameBits(const host::Rgba& a, const host::Rgba& b) {
  return std::memcmp(a.data(), b.data(), sizeof(host::Rgba)) == 0;
}

// Members are initialised in declaration order, so the counters are read after the instance is
// created and leave out whatever its creation fetched.
RenderScene::RenderScene(const std::string& context)
    : effect_(&shared().instance(context)),
      fetchedBefore_(host().imagesFetched()),
      releasedBefore_(host().imagesReleased()) {
  useProject(*effect_);
  set("diameter", 0.4);
  set("centerY", 0.5);
  set("quality", 0);
  set("encoding", 0);
}

// The faults are cleared before the instance is destroyed, so that an injected one cannot disturb
// that call or reach the next scene on the shared host.
RenderScene::~RenderScene() {
  EXPECT_EQ(unreleased(), 0) << "images left unreleased";
  host().faults() = {};
  host().resetAbortQueries();
  EXPECT_EQ(plugin().destroyInstance(*effect_), kOfxStatOK);
}

host::Host& RenderScene::host() const { return shared().session.host; }

const host::Plugin& RenderScene::plugin() const { return shared().session.plugin; }

host::Clip& RenderScene::clip(std::string_view name) const {
  host::Clip* found = effect_->clip(name);
  if (found == nullptr) {
    throw std::out_of_range("no clip " + std::string(name));
  }
  return *found;
}

void RenderScene::set(std::string_view name, double value) const {
  host::Param& param = effect_->params().at(name);
  // The control table decides between an int and a double value. The cast cuts off any fraction,
  // so 1.9 selects option 1.
  if (control(name).isChoice()) {
    param.setValue(static_cast<int>(value));
  } else {
    param.setValue(value);
  }
}

// Takes scale and window from the connected format, so the request still fits after a test
// reconnects the output.
OfxStatus RenderScene::render(OfxTime time) const {
  const host::ImageFormat& format = output().format();
  return render({time, format.renderScale, format.bounds, kOfxImageFieldNone});
}

OfxStatus RenderScene::render(const host::RenderArgs& args) const {
  return plugin().render(*effect_, args);
}

// If fetches went from 10 to 13 and releases from 10 to 12 since construction, 3 - 2 = 1 image is
// outstanding.
int RenderScene::unreleased() const {
  return (host().imagesFetched() - fetchedBefore_) - (host().imagesReleased() - releasedBefore_);
}

}  // namespace tavrin::test
