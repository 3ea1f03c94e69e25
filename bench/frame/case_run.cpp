/*
 * Measures one case inside the current process and passes the figures on as text. runCase takes
 * the plug-in through load, describe, create, render, destroy and unload, timing the creation and
 * each render while a watcher counts threads and the kernel tracks peak memory. A child prints the
 * outcome with formatResult, and the parent recovers it with parseResult.
 */
#include "case_run.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "clip.h"
#include "effect.h"
#include "host.h"
#include "median.h"
#include "ofx_image_effect.h"
#include "plugin.h"
#include "plugin_library.h"
#include "process_memory.h"
#include "thread_watch.h"

namespace tavrin::bench {
namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void check(OfxStatus status, const std::string& what) {
  // Only kOfxStatOK passes; kOfxStatReplyDefault throws as well.
  if (status != kOfxStatOK) {
    throw std::runtime_error(what + " answered status " + std::to_string(status));
  }
}

// A night plate: a dark gradient brightening towards the horizon, with sparse stars.
host::Rgba plate(int x, int y, int height) {
  // Row 0 is the horizon: sky is 0.08 there and falls to nearly 0.02 at the top row.
  const float up = static_cast<float>(y) / static_cast<float>(height);
  const float sky = 0.02f + 0.06f * (1 - up);
  // Stars come from a hash of the coordinates, not a random generator, so every run gets the same
  // plate; about one pixel in 2000 is a star. Unsigned arithmetic lets the products wrap.
  std::uint32_t hash =
      static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
  hash ^= hash >> 13;
  hash *= 0x5bd1e995u;
  hash ^= hash >> 15;
  const float star = hash % 2000 == 0 ? 0.8f : 0.0f;
  return {sky * 0.6f + star, sky * 0.75f + star, sky + star, 1};
}

host::ImageFormat frameFormat(const Case& c) {
  host::ImageFormat format;
  format.bounds = {0, 0, c.width, c.height};
  return format;
}

}  // namespace

CaseResult runCase(const Case& c, const std::filesystem::path& bundle, const RunBudget& budget) {
  // Declared first, so destroyed last: the plug-in and the effects below are all built on this
  // host.
  host::Host host;
  const host::PluginLibrary library(bundle);
  OfxPlugin* record = library.plugin(0);
  if (record == nullptr) {
    throw std::runtime_error(bundle.string() + " holds no plug-in");
  }
  const host::Plugin plugin(host, *record);
  check(plugin.load(), "load");
  host::Effect described(host);
  check(plugin.describe(described), "describe");
  const char* context =
      c.composite() ? kOfxImageEffectContextGeneral : kOfxImageEffectContextGenerator;
  host::Effect descriptor(host, described);
  check(plugin.describeInContext(descriptor, context), "describe in context");

  host::Effect instance(host, descriptor, context);
  const host::Doubles project{static_cast<double>(c.width), static_cast<double>(c.height)};
  instance.properties().put(kOfxImageEffectPropProjectSize, project);
  instance.properties().put(kOfxImageEffectPropProjectExtent, project);
  CaseResult result;
  const auto created = Clock::now();
  check(plugin.createInstance(instance), "create instance");
  result.firstInstanceMs = millisecondsSince(created);

  host::ParamSet& params = instance.params();
  params.at("output").setValue(c.composite() ? 0 : 2);
  if (c.composite()) {
    // The choice counts from 0 where Scene has sky first: preserve, 1, becomes 0 and opaque, 3,
    // becomes 2.
    params.at("integration").setValue(static_cast<int>(c.scene) - 1);
  }
  if (c.closeUp()) {
    params.at("phase").setValue(0.25);
    params.at("diameter").setValue(1.0);
    params.at("centerY").setValue(0.5);
    params.at("relief").setValue(2.0);
    params.at("renderModel").setValue(c.scene == Scene::closeUpPhysical ? 1 : 0);
  }
  params.at("quality").setValue(c.quality);
  params.at("softness").setValue(c.softness);

  // The host's images are allocated and written before the renders, so that the working
  // memory counts only the plug-in's.
  host::Clip* output = instance.clip(kOfxImageEffectOutputClipName);
  output->connect(frameFormat(c));
  output->image(0);
  if (c.composite()) {
    host::Clip* source = instance.clip(kOfxImageEffectSimpleSourceClipName);
    const int height = c.height;
    source->connect(frameFormat(c), [height](int x, int y) { return plate(x, y, height); });
    source->image(0);
  }

  // Read before the reset, which discards the earlier peak; peakMiB needs it in case loading or
  // creating the instance used more than the renders.
  const double peakBefore = peakResidentMiB();
  const bool peakReset = resetPeakResident();
  const double before = residentMiB();
  Samples times;
  {
    const ThreadWatch watch;
    double spent = 0;
    // The last run's time predicts the next. With 5 runs and 1.5 s, renders of 400 ms stop after
    // three, since 1200 + 400 exceeds 1500; a first render of 2000 ms is still kept, as an empty
    // list always admits one.
    while (times.empty() || (static_cast<int>(times.size()) < budget.maxRuns &&
                             spent + times.back() <= budget.seconds * 1000)) {
      const auto start = Clock::now();
      check(plugin.render(instance, {0, {1, 1}, {0, 0, c.width, c.height}, kOfxImageFieldNone}),
            "render");
      times.push_back(millisecondsSince(start));
      spent += times.back();
    }
    // Read inside the block, because the watcher ends with it, before the memory figures are
    // taken.
    result.threads = watch.most();
  }
  result.renderMs = median(times);
  result.runs = static_cast<int>(times.size());
  const double peakDuring = peakResidentMiB();
  result.peakMiB = std::max(peakBefore, peakDuring);
  // Without a reset the peak could date from before the renders, so workingMiB keeps its -1, which
  // the table prints as "?".
  if (peakReset && before >= 0) {
    result.workingMiB = peakDuring - before;
  }
  check(plugin.destroyInstance(instance), "destroy instance");
  check(plugin.unload(), "unload");
  return result;
}

std::string formatResult(const CaseResult& r) {
  std::ostringstream line;
  // The field order is parseResult's reading order. The stream's default precision keeps six
  // significant digits: 1234.5678 is sent as 1234.57.
  line << "result " << r.renderMs << ' ' << r.runs << ' ' << r.firstInstanceMs << ' ' << r.threads
       << ' ' << r.peakMiB << ' ' << r.workingMiB;
  return line.str();
}

std::optional<CaseResult> parseResult(const std::string& text) {
  // Starts at the last "result ", so anything printed earlier on standard output is skipped. When
  // the marker is absent, rfind gives npos, min cuts it to the text's size, and the empty line
  // fails to parse, giving nullopt.
  std::istringstream line(text.substr(std::min(text.rfind("result "), text.size())));
  std::string word;
  CaseResult r;
  if (line >> word >> r.renderMs >> r.runs >> r.firstInstanceMs >> r.threads >> r.peakMiB >>
          r.workingMiB &&
      word == "result") {
    return r;
  }
  return std::nullopt;
}

}  // namespace tavrin::bench
