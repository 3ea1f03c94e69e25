/*
 * Drives an OpenFX plug-in from opening its library to asking an instance for its sky report, and
 * turns failed statuses into PluginFailure. A LoadedPlugin runs the load, describe and
 * describe-in-context actions in that order; an EffectInstance is then made from its descriptor
 * and keeps a pointer to it, so the LoadedPlugin has to outlive the instance. The sky functions
 * press a button parameter on the instance and read the answer back from a text parameter. Apart
 * from that, two helper modules beside the executable are opened on first use and cached, with
 * UserError when that fails.
 */
#include "session.h"

#include <dlfcn.h>

#include <array>
#include <cctype>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <variant>

#include "look/parameter_names.h"
#include "ofx_image_effect.h"
#include "wording.h"

namespace tavrin::cli {

// --- Loading and describing ---

namespace {

constexpr std::string_view kContextPrefix = "OfxImageEffectContext";

host::PluginLibrary openLibrary(const std::filesystem::path& plugin) {
  try {
    return host::PluginLibrary(plugin);
  } catch (const std::runtime_error& error) {
    throw PluginFailure(std::string("cannot load the plug-in: ") + error.what());
  }
}

// Takes the first plug-in only, however many the library holds. The reference comes from the
// library, which therefore has to stay open while it is in use.
OfxPlugin& firstPlugin(const host::PluginLibrary& library) {
  OfxPlugin* record = library.count() > 0 ? library.plugin(0) : nullptr;
  if (record == nullptr)
    throw PluginFailure("cannot load the plug-in: " + inQuotes(library.path()) + " holds none");
  return *record;
}

}  // namespace

std::string fullContextName(Context context) {
  switch (context) {
    case Context::Generator:
      return kOfxImageEffectContextGenerator;
    case Context::Filter:
      return kOfxImageEffectContextFilter;
    case Context::General:
      return kOfxImageEffectContextGeneral;
  }
  // Reached only by a value outside the enumerators; it gives every path a return.
  return kOfxImageEffectContextGenerator;
}

std::string fullContextName(std::string_view word) {
  // The empty check also protects name[0] below.
  if (word.empty() || word.starts_with(kContextPrefix)) return std::string(word);
  std::string name(word);
  // toupper is undefined for negative values other than EOF, hence the cast to unsigned char
  // first.
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return std::string(kContextPrefix) + name;
}

std::string shortContextName(std::string_view context) {
  // A bare prefix is returned unchanged, as nothing would be left for name[0] to lower.
  if (!context.starts_with(kContextPrefix) || context.size() == kContextPrefix.size())
    return std::string(context);
  std::string name(context.substr(kContextPrefix.size()));
  name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
  return name;
}

// If the load action fails, this constructor throws and the destructor never runs, so unload is
// paired only with a successful load.
LoadedPlugin::Load::Load(const host::Plugin& plugin) : plugin_(&plugin) {
  requireSuccess(plugin.load(), "the plug-in's load action");
}

LoadedPlugin::Load::~Load() { plugin_->unload(); }

// Members are built in their declaration order, which matters here: the host and library exist
// before the plug-in that uses them, and the load action precedes describe. Destruction runs in
// reverse, so both effects go before unload, and unload comes before the library is closed. A
// throw from the body still unloads, because load_ is complete by then.
LoadedPlugin::LoadedPlugin(const std::filesystem::path& plugin, std::string context)
    : context_(std::move(context)),
      library_(openLibrary(plugin)),
      plugin_(host_, firstPlugin(library_)),
      load_(plugin_),
      described_(host_) {
  requireSuccess(plugin_.describe(described_), "describing the plug-in");
  // Built from described_, so it has to wait until the describe action has filled that in.
  descriptor_ = std::make_unique<host::Effect>(host_, described_);
  requireSuccess(plugin_.describeInContext(*descriptor_, context_),
                 "describing the plug-in in the " + shortContextName(context_) + " context");
}

// --- Instances ---

EffectInstance::EffectInstance(LoadedPlugin& plugin)
    : plugin_(&plugin), effect_(plugin.host(), plugin.descriptor(), plugin.context()) {
  // A throw here skips the destructor, so destroyInstance is not called for an instance the
  // plug-in refused to create.
  requireSuccess(plugin.plugin().createInstance(effect_), "creating an instance",
                 plugin.host().messages(), effect_.handle());
}

// Runs before effect_ is destroyed, so the plug-in still gets a live effect to clean up.
EffectInstance::~EffectInstance() { plugin_->plugin().destroyInstance(effect_); }

// --- Statuses ---

std::string statusName(OfxStatus status) {
  // Indexed by status value, so the order must follow the numbering of the OpenFX statuses: entry
  // 0 is kOfxStatOK, 11 is kOfxStatErrValue, 14 is kOfxStatReplyDefault.
  static constexpr std::array<std::string_view, 15> names{
      "kOfxStatOK",
      "kOfxStatFailed",
      "kOfxStatErrFatal",
      "kOfxStatErrUnknown",
      "kOfxStatErrMissingHostFeature",
      "kOfxStatErrUnsupported",
      "kOfxStatErrExists",
      "kOfxStatErrFormat",
      "kOfxStatErrMemory",
      "kOfxStatErrBadHandle",
      "kOfxStatErrBadIndex",
      "kOfxStatErrValue",
      "kOfxStatReplyYes",
      "kOfxStatReplyNo",
      "kOfxStatReplyDefault",
  };
  // Negative values are ruled out before the cast, which would turn them into huge indexes.
  if (status >= 0 && static_cast<std::size_t>(status) < names.size())
    return std::string(names[static_cast<std::size_t>(status)]);
  return "status " + std::to_string(status);
}

void requireSuccess(OfxStatus status, std::string_view step, bool defaultAllowed) {
  if (status == kOfxStatOK || (defaultAllowed && status == kOfxStatReplyDefault)) return;
  throw PluginFailure(std::string(step) + " failed: " + statusName(status));
}

std::string failureReason(OfxStatus status, const host::Messages& messages,
                          OfxImageEffectHandle effect) {
  return messages.lastError(effect).value_or(statusName(status));
}

void requireSuccess(OfxStatus status, std::string_view step, const host::Messages& messages,
                    OfxImageEffectHandle effect) {
  if (status == kOfxStatOK) return;
  throw PluginFailure(std::string(step) + " failed: " + failureReason(status, messages, effect));
}

// --- The sky report ---

namespace {

constexpr const char* kModeControl = "skyMode";

std::string report(EffectInstance& instance, const Options& options, int frame) {
  host::Effect& effect = instance.effect();
  // Set before the button press, so the plug-in can see the run's frame rate while it handles the
  // action.
  effect.properties().put(kOfxImageEffectPropFrameRate, host::Doubles{options.fps});
  const OfxStatus status = instance.plugin().plugin().instanceChanged(
      effect, kOfxChangeUserEdited, names::skyReportButton, frame);
  requireSuccess(status, "the sky report of frame " + std::to_string(frame),
                 instance.plugin().host().messages(), effect.handle());
  return std::get<std::string>(effect.params().at(names::skyReportText).value());
}

}  // namespace

void printSkyReports(EffectInstance& instance, const Options& options, std::ostream& out) {
  // Lines go out as they are made: if a later frame throws, the earlier reports are already in the
  // stream.
  for (const int frame : options.frames) out << report(instance, options, frame) << '\n';
}

std::optional<std::string> skyInstant(EffectInstance& instance, const Options& options, int frame) {
  // Mode 0 is manual. It is read at this frame, so an animated mode can give an instant for some
  // frames and none for others, and the button is not pressed in vain.
  if (std::get<int>(instance.params().at(kModeControl).valueAt(frame)) == 0) return std::nullopt;
  const std::string text = report(instance, options, frame);
  constexpr std::string_view kKey = "\"utc\":\"";
  const std::size_t at = text.find(kKey);
  if (at == std::string::npos) return std::nullopt;
  // Sixteen characters reach the minute: from "2024-04-08T18:17:30Z" this keeps
  // "2024-04-08T18:17", and index 10, the T, then becomes a space. substr stops at the end of a
  // shorter text, hence the size check.
  std::string instant = text.substr(at + kKey.size(), 16);
  if (instant.size() > 10) instant[10] = ' ';
  return instant;
}

// --- The modules ---

// The program's image codec (tavrin-render-images.so) and colour library
// (tavrin-render-colour.so), beside the executable: each loaded the first time a run needs it
// (a plate read or a PNG written; a colour space named), and kept for the life of the process.

namespace {

std::string lastLoadError() {
  // dlerror clears the error as it returns it, so call this once, straight after the failed call.
  const char* reason = ::dlerror();
  return reason != nullptr ? reason : "no reason given";
}

// What the module's one entry hands out; `what` names the library in messages.
template <class Library>
const Library& loadedLibrary(const char* moduleName, const char* entryName,
                             const std::string& what) {
  std::error_code error;
  const std::filesystem::path file = toolFile(error).parent_path() / moduleName;
  // RTLD_NOW resolves the module's functions here, so an unresolved symbol fails at loading and
  // not in mid-run; RTLD_LOCAL keeps its symbols from serving modules loaded later. The handle is
  // never closed, which keeps the returned reference valid.
  void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr)
    throw UserError("cannot load the " + what + " " + inQuotes(file) + ": " + lastLoadError());
  using Entry = const Library* (*)();
  const auto entry = reinterpret_cast<Entry>(::dlsym(module, entryName));
  // A missing entry and an entry that returns null end in the same error.
  const Library* library = entry != nullptr ? entry() : nullptr;
  if (library == nullptr)
    throw UserError("cannot load the " + what + " " + inQuotes(file) + ": it has no " + entryName);
  return *library;
}

}  // namespace

const ImageCodec& imageCodec() {
  // The static is initialised once, even with several threads calling. If loading throws, it stays
  // uninitialised and the next call tries again.
  static const ImageCodec& codec =
      loadedLibrary<ImageCodec>("tavrin-render-images.so", "tavrinImageCodec", "image library");
  return codec;
}

const ColourLibrary& colourLibrary() {
  static const ColourLibrary& library = loadedLibrary<ColourLibrary>(
      "tavrin-render-colour.so", "tavrinColourLibrary", "colour library");
  return library;
}

}  // namespace tavrin::cli
