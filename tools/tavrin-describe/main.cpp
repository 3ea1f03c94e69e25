// tavrin-describe [bundle] [context]: loads an OpenFX bundle (by default the one this build
// makes) through the test host, describes it in a context ("filter", "general" (the default),
// "generator" or a full context name) and prints the effect, its clips and its parameters by
// group.

#include <cctype>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "effect.h"
#include "host.h"
#include "ofx_image_effect.h"
#include "plugin.h"
#include "plugin_library.h"

namespace {

using tavrin::host::Effect;
using tavrin::host::Param;
using tavrin::host::PropertySet;
using tavrin::host::Strings;

// Any status but kOfxStatOK becomes an exception, kOfxStatReplyDefault included. It ends in main,
// which prints the message and exits with 1.
void check(OfxStatus status, const char* what) {
  if (status != kOfxStatOK) {
    throw std::runtime_error(std::string(what) + " failed with status " + std::to_string(status));
  }
}

// %g keeps six significant digits and drops trailing zeros, so 0.5 prints as 0.5 where
// std::to_string would give 0.500000. Long values switch to an exponent, as in -1.79769e+308, and
// so fit the buffer.
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

constexpr std::string_view contextPrefix = "OfxImageEffectContext";

// "general" for "OfxImageEffectContextGeneral", and back.
std::string shortContext(const std::string& context) {
  // A name without the prefix, or the bare prefix, comes back unchanged. The size test also
  // guarantees that name[0] below is a real character.
  if (!context.starts_with(contextPrefix) || context.size() == contextPrefix.size()) {
    return context;
  }
  std::string name = context.substr(contextPrefix.size());
  // std::tolower is defined for unsigned char values and EOF, so a negative char has to be cast
  // first.
  name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
  return name;
}

std::string fullContext(const std::string& context) {
  // An empty context stays empty, as there is no first letter to raise. Otherwise "filter" becomes
  // "OfxImageEffectContextFilter"; nothing here checks that such a context exists.
  if (context.empty() || context.starts_with(contextPrefix)) {
    return context;
  }
  std::string name = context;
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return std::string(contextPrefix) + name;
}

std::string joined(const Strings& words, const char* separator) {
  std::string text;
  for (const std::string& word : words) {
    // The separator goes in front of a word once there is text before it, so "a" and "b" give "a,
    // b" with nothing trailing.
    text += (text.empty() ? "" : separator) + word;
  }
  return text;
}

void printEffect(const OfxPlugin& record, const Effect& described) {
  const PropertySet& props = described.properties();
  // This is a copy: shortening the names for display leaves the effect's own property as it was.
  Strings contexts = std::get<Strings>(props.values(kOfxImageEffectPropSupportedContexts));
  for (std::string& context : contexts) {
    context = shortContext(context);
  }
  std::cout << props.string(kOfxPropLabel) << ' ' << record.pluginVersionMajor << '.'
            << record.pluginVersionMinor << " (" << record.pluginIdentifier << "), in "
            << props.string(kOfxImageEffectPluginPropGrouping) << '\n'
            << props.string(kOfxPropPluginDescription) << '\n'
            << "Contexts: "
            << joined(contexts, ", ") << '\n';
}

void printClips(const Effect& descriptor, const std::string& context) {
  std::cout << "Clips (" << shortContext(context) << "):";
  for (const auto& clip : descriptor.clips()) {
    const PropertySet& props = clip->properties();
    std::cout << ' ' << clip->name();
    if (props.integer(kOfxImageClipPropOptional) != 0) {
      // The mask flag is looked at for optional clips alone; a required clip prints as its bare
      // name even if it is a mask.
      std::cout << (props.integer(kOfxImageClipPropIsMask) != 0 ? " (optional mask)"
                                                                : " (optional)");
    }
  }
  std::cout << '\n';
}

// One line per parameter: label, name, kind, default and range.
void printParam(const Param& param) {
  const PropertySet& props = param.properties();
  std::string kind;
  std::string details;
  if (param.type() == kOfxParamTypeDouble) {
    kind = "number";
    details = "default " + number(props.real(kOfxParamPropDefault)) + ", range " +
              number(props.real(kOfxParamPropMin)) + " to " + number(props.real(kOfxParamPropMax));
    const double shownMin = props.real(kOfxParamPropDisplayMin);
    const double shownMax = props.real(kOfxParamPropDisplayMax);
    // The slider range is shown when either end differs from the hard range: limits of 0 to 100
    // with a display range of 0 to 10 add " (slider 0 to 10)".
    if (shownMin != props.real(kOfxParamPropMin) || shownMax != props.real(kOfxParamPropMax)) {
      details += " (slider " + number(shownMin) + " to " + number(shownMax) + ")";
    }
  } else if (param.type() == kOfxParamTypeChoice) {
    kind = "choice";
    const Strings options = std::get<Strings>(props.values(kOfxParamPropChoiceOption));
    // The default of a choice is an index into its options. With options "Low" and "High", 1
    // prints "High", while an index outside the list, such as 5, prints as the number itself.
    const int chosen = props.integer(kOfxParamPropDefault);
    details = "default \"" +
              (chosen >= 0 && static_cast<std::size_t>(chosen) < options.size()
                   ? options[static_cast<std::size_t>(chosen)]
                   : std::to_string(chosen)) +
              "\", options: " + joined(options, " | ");
  } else if (param.type() == kOfxParamTypePushButton) {
    kind = "button";
  } else {
    // Other types show their raw OFX type string and no details.
    kind = param.type();
  }
  std::cout << "  " << props.string(kOfxPropLabel) << " [" << param.name() << "] " << kind;
  if (!details.empty()) {
    std::cout << ": " << details;
  }
  std::cout << '\n';
}

// Works in two passes: parameters are first filed under their parent's name, then printed group by
// group. The pointers are borrowed from the descriptor, which has to outlive the call.
void printParams(const Effect& descriptor) {
  std::map<std::string, std::vector<const Param*>> byGroup;
  std::vector<const Param*> groups;
  for (const auto& param : descriptor.params().all()) {
    // Groups keep the order in which the descriptor yields them. Their own parent is not read, so
    // a nested group gets a heading like the others. Pages are left out.
    if (param->type() == kOfxParamTypeGroup) {
      groups.push_back(param.get());
    } else if (param->type() != kOfxParamTypePage) {
      byGroup[param->properties().string(kOfxParamPropParent)].push_back(param.get());
    }
  }
  for (const Param* group : groups) {
    std::cout << '\n' << group->properties().string(kOfxPropLabel) << '\n';
    for (const Param* param : byGroup[group->name()]) {
      printParam(*param);
    }
    // Removing the printed group leaves in the map just the parameters whose parent is no known
    // group; otherwise the loop below would print them a second time.
    byGroup.erase(group->name());
  }
  // The map is sorted, so parameters without a parent, filed under the empty name, come first.
  for (const auto& [parent, params] : byGroup) {
    std::cout << '\n' << (parent.empty() ? "(no group)" : parent) << '\n';
    for (const Param* param : params) {
      printParam(*param);
    }
  }
}

void describe(const std::filesystem::path& bundle, const std::string& context) {
  // Locals are destroyed in reverse order: both effects and the plug-in go before the library, and
  // the host they were given goes last.
  tavrin::host::Host host;
  const tavrin::host::PluginLibrary library(bundle);
  // Only the first plug-in of the bundle is described.
  OfxPlugin* record = library.plugin(0);
  if (record == nullptr) {
    throw std::runtime_error(library.path().string() + " holds no plug-in");
  }
  const tavrin::host::Plugin plugin(host, *record);
  check(plugin.load(), "load");
  // The order is fixed: load, describe, then describe in context. The second effect is built from
  // the first, so it must not be made until describe has filled that one.
  Effect described(host);
  check(plugin.describe(described), "describe");
  Effect descriptor(host, described);
  check(plugin.describeInContext(descriptor, context), "describe in context");
  printEffect(*record, described);
  printClips(descriptor, context);
  printParams(descriptor);
  plugin.unload();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 3) {
    std::cerr << "usage: tavrin-describe [bundle] [context]\n";
    // Exit status 2 means wrong usage; 1 means that loading or describing failed.
    return 2;
  }
  try {
    describe(argc > 1 ? argv[1] : TAVRIN_BUNDLE, fullContext(argc > 2 ? argv[2] : "general"));
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "tavrin-describe: " << error.what() << '\n';
    return 1;
  }
}
