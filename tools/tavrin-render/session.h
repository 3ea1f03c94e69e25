#pragma once

// The plug-in as the program holds it: loaded from its bundle and described in a context, an
// instance of it, the statuses of its actions, and its sky report.

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "command_line.h"
#include "effect.h"
#include "host.h"
#include "messages.h"
#include "ofx_core.h"
#include "plugin.h"
#include "plugin_library.h"

namespace tavrin::cli {

// The OpenFX name of a context: "OfxImageEffectContextFilter" for Context::Filter; for a word a
// user gives, "filter" → "OfxImageEffectContextFilter", a full name as it is.
std::string fullContextName(Context context);
std::string fullContextName(std::string_view word);
// "filter" for "OfxImageEffectContextFilter"; any other text as it is.
std::string shortContextName(std::string_view context);

// The plug-in of a bundle opened, given the host, loaded, described, and described in one
// context: what a host holds before it makes an instance. Unloaded when destroyed.
class LoadedPlugin {
 public:
  // `context` is the OpenFX name. Throws PluginFailure when the module cannot be opened or an
  // action fails.
  LoadedPlugin(const std::filesystem::path& plugin, std::string context);
  LoadedPlugin(const LoadedPlugin&) = delete;
  LoadedPlugin& operator=(const LoadedPlugin&) = delete;

  host::Host& host() { return host_; }
  const host::Plugin& plugin() const { return plugin_; }
  const OfxPlugin& record() const { return plugin_.record(); }
  // The effect as the describe action left it: its label, grouping and contexts.
  const host::Effect& described() const { return described_; }
  // The descriptor as described in the context: its clips and parameters.
  const host::Effect& descriptor() const { return *descriptor_; }
  const char* context() const { return context_.c_str(); }

 private:
  // Keeps the plug-in loaded from construction to destruction.
  class Load {
   public:
    explicit Load(const host::Plugin& plugin);
    ~Load();
    Load(const Load&) = delete;
    Load& operator=(const Load&) = delete;

   private:
    const host::Plugin* plugin_;
  };

  std::string context_;
  host::Host host_;
  host::PluginLibrary library_;
  host::Plugin plugin_;
  Load load_;
  host::Effect described_;
  std::unique_ptr<host::Effect> descriptor_;  // made once describe has run
};

// An instance of the described effect, created by the plug-in and destroyed with this.
class EffectInstance {
 public:
  // Throws PluginFailure when the plug-in refuses to create it.
  explicit EffectInstance(LoadedPlugin& plugin);
  ~EffectInstance();
  EffectInstance(const EffectInstance&) = delete;
  EffectInstance& operator=(const EffectInstance&) = delete;

  LoadedPlugin& plugin() const { return *plugin_; }
  host::Effect& effect() { return effect_; }
  host::ParamSet& params() { return effect_.params(); }

 private:
  LoadedPlugin* plugin_;
  host::Effect effect_;
};

// "kOfxStatErrValue" for 11; "status 42" for a number the standard does not name.
std::string statusName(OfxStatus status);

// Throws PluginFailure "<step> failed: <status name>" unless the status is kOfxStatOK (or, with
// `defaultAllowed`, kOfxStatReplyDefault: the plug-in left the host its default behaviour).
void requireSuccess(OfxStatus status, std::string_view step, bool defaultAllowed = false);

// Why a call on `effect` failed: the error the plug-in posted on it last, else the status name.
std::string failureReason(OfxStatus status, const host::Messages& messages,
                          OfxImageEffectHandle effect);

// The same as requireSuccess, saying the plug-in's own message in place of the status name
// where it posted one on `effect`.
void requireSuccess(OfxStatus status, std::string_view step, const host::Messages& messages,
                    OfxImageEffectHandle effect);

// --sky-report: for each frame, the plug-in's own account of its sky, one JSON line each. The
// tool presses the plug-in's hidden report button at the frame's time and prints what it wrote.
// Throws PluginFailure with the plug-in's message when it cannot compute the sky.
void printSkyReports(EffectInstance& instance, const Options& options, std::ostream& out);

// In sky mode, the frame's UTC date and time to the minute as the plug-in reports it
// ("2024-04-08 18:17"); nothing in manual mode.
std::optional<std::string> skyInstant(EffectInstance& instance, const Options& options, int frame);

}  // namespace tavrin::cli
