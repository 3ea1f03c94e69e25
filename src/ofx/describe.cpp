// The plug-in's description: effect-wide properties, then per context the clips, the groups,
// one parameter per control row (the encoding's default chosen by the host), the sky's controls,
// the Apply look button and the page.

#include <algorithm>
#include <array>
#include <string_view>

#include "look/controls.h"
#include "look/groups.h"
#include "look/parameter_names.h"
#include "look/settings.h"
#include "ofx/actions.h"
#include "ofx/instance.h"
#include "ofx/param_definition.h"
#include "ofx/properties.h"
#include "ofx/sky_params.h"
#include "ofx/suites.h"
#include "tavrin_version.h"

namespace tavrin::ofx {
namespace {

// What the host's "?" shows.
constexpr const char* description =
    "Tavrin renders a photoreal Moon of Earth: phases, earthshine, relief, atmosphere, clouds, "
    "and lunar and solar eclipses, on the CPU.\n\n"
    "Output: \"Composite over source\" lays the Moon over the Source plate; \"Transparent "
    "layer\" gives the Moon alone, premultiplied, to merge yourself; \"Generated sky\" paints "
    "a sky behind it in place of the source.\n\n"
    "Encoding: pick \"Linear Rec.709\" in a compositor that works in scene-linear light (new "
    "nodes default to it in Natron and Nuke), and the timeline's encoding on an editing timeline "
    "(sRGB, the default elsewhere, or Rec.709 gamma 2.4).\n\n"
    "Looks: choose one under Looks, then click Apply look. It sets the look's controls that are "
    "not animated and leaves placement, speeds, output and keyframes alone. To go back, choose "
    "the previous look and apply it.\n\n"
    "Real sky: set Sky mode to \"From date, time and place\" and give the UTC date and time of "
    "frame 0 and the site. Each frame then shows the Moon as it was: phase, turn, libration, "
    "size, altitude and real eclipses; the controls it computes are disabled, and a text in the "
    "group says what the current frame uses.\n\n"
    "Holdout: in the general context, connect a matte to Holdout; white protects the "
    "foreground from the Moon and its glow.\n\n"
    "README.md, at the top of Tavrin's source, describes every control and the host notes.";

// Hosts that composite in scene-linear light, by their kOfxPropName: new effects there
// default to the linear encoding, elsewhere to sRGB.
constexpr std::array<std::string_view, 2> linearLightHosts{
    "fr.inria.Natron",
    "uk.co.thefoundry.nuke",
};

// The match is on the whole name, so a host reporting any other string, even one that merely
// starts with a listed name, gets sRGB.
Encoding defaultEncoding() {
  const std::string_view host = hostName();
  return std::ranges::find(linearLightHosts, host) != linearLightHosts.end()
             ? Encoding::linearRec709
             : Encoding::srgb;
}

// The version a host shows: major, minor and patch, and its label. Hosts that do not know the
// properties are told nothing.
void describeVersion(OfxPropertySetHandle props) {
  // The version is one property with three dimensions: 1.2.3 would be written as 1 at index 0, 2
  // at index 1 and 3 at index 2.
  const int parts[] = {kVersionMajor, kVersionMinor, kVersionPatch};
  for (int i = 0; i < 3; ++i) {
    check(ofWinProperty(prop().propSetInt, props, kOfxPropVersion, i, parts[i]));
  }
  str(props, kOfxPropVersionLabel, kVersion);
}

void defineClip(OfxImageEffectHandle effect, const char* name,
                const std::array<const char*, 2>& components, bool optional, bool mask) {
  OfxPropertySetHandle props = nullptr;
  check(fx().clipDefine(effect, name, &props));
  // Each pass fills one dimension of the same property, so a colour clip lists RGBA at 0 and RGB
  // at 1.
  for (int i = 0; i < static_cast<int>(components.size()); ++i) {
    str(props, kOfxImageEffectPropSupportedComponents, components[static_cast<std::size_t>(i)], i);
  }
  num(props, kOfxImageClipPropOptional, optional ? 1 : 0);
  // Set only for a matte; other clips keep the host's default for this property.
  if (mask) {
    num(props, kOfxImageClipPropIsMask, 1);
  }
  // Asks for whole frames with both fields in place, not for one field extracted from interlaced
  // footage.
  str(props, kOfxImageClipPropFieldExtraction, kOfxImageFieldBoth);
}

// The context decides which inputs exist, but the output clip is defined in each of them.
void defineClips(OfxImageEffectHandle effect, std::string_view context) {
  constexpr std::array<const char*, 2> colour{kOfxImageComponentRGBA, kOfxImageComponentRGB};
  constexpr std::array<const char*, 2> matte{kOfxImageComponentAlpha, kOfxImageComponentRGBA};
  const ContextClips clips = contextClips(context);
  if (clips.source) {
    // The holdout flag doubles as the source's optional flag: where a holdout is offered the
    // source may stay unconnected, and where the source is the only input it is required.
    defineClip(effect, kOfxImageEffectSimpleSourceClipName, colour, clips.holdout, false);
  }
  defineClip(effect, kOfxImageEffectOutputClipName, colour, false, false);
  if (clips.holdout) {
    defineClip(effect, names::holdoutClip, matte, true, true);
  }
}

// Must run before the controls and the page are defined, since both refer to these groups by name.
void defineGroups(OfxParamSetHandle paramSet) {
  for (const GroupRow& group : groups) {
    OfxPropertySetHandle props = defineParam(paramSet, kOfxParamTypeGroup, group.name);
    str(props, kOfxPropLabel, group.label);
    num(props, kOfxParamPropGroupOpen, group.open ? 1 : 0);
  }
}

// The default is an option index held as a double. Indices are whole numbers, so the cast loses
// nothing, and the options must be listed in the same order as those indices.
void defineChoice(OfxPropertySetHandle props, const Control& control, double value) {
  num(props, kOfxParamPropDefault, static_cast<int>(value));
  defineOptions(props, control.options);
}

void defineDouble(OfxPropertySetHandle props, const Control& control, double value) {
  // The width of the range picks the precision. A range of 0 to 1 spans 1 and gets four digits and
  // steps of 0.001; one of 0 to 360 gets two digits and steps of 0.1. A span of exactly 10 still
  // counts as fine.
  const bool fine = control.max - control.min <= 10;
  real(props, kOfxParamPropDefault, value);
  real(props, kOfxParamPropMin, control.min);
  real(props, kOfxParamPropMax, control.max);
  real(props, kOfxParamPropDisplayMin, control.displayMin);
  real(props, kOfxParamPropDisplayMax, control.displayMax);
  num(props, kOfxParamPropDigits, fine ? 4 : 2);
  real(props, kOfxParamPropIncrement, fine ? 0.001 : 0.1);
}

// Parameters are created in table order, and the same order indexes an instance's control handles.
// The defaults come in as a record because two of them depend on the context and the host.
void defineControls(OfxParamSetHandle paramSet, const Settings& defaults) {
  for (const Control& control : controls()) {
    const bool choice = control.isChoice();
    OfxPropertySetHandle props =
        defineParam(paramSet, choice ? kOfxParamTypeChoice : kOfxParamTypeDouble, control.name);
    str(props, kOfxPropLabel, control.label);
    str(props, kOfxParamPropParent, groupRow(control.group).name);
    str(props, kOfxParamPropHint, control.hint);
    // Only continuous controls can be keyframed; a choice holds one value for the whole clip.
    num(props, kOfxParamPropAnimates, choice ? 0 : 1);
    // The row's member pointer selects its own field, so a new row needs no extra code here.
    const double value = defaults.*control.member;
    if (choice) {
      defineChoice(props, control, value);
    } else {
      defineDouble(props, control, value);
    }
  }
}

// A push button has no value. A press reaches the plug-in as an instance change carrying this
// parameter's name, which the Apply look handler compares with the same constant, so both must
// keep using it.
void defineApplyLook(OfxParamSetHandle paramSet) {
  OfxPropertySetHandle props =
      defineParam(paramSet, kOfxParamTypePushButton, names::applyLookButton);
  str(props, kOfxPropLabel, "Apply look");
  str(props, kOfxParamPropParent, groupRow(Group::look).name);
  str(props, kOfxParamPropHint,
      "Updates unanimated look settings. Preserves placement, animation speeds, output settings "
      "and existing animated controls.");
}

void definePage(OfxParamSetHandle paramSet) {
  OfxPropertySetHandle props = defineParam(paramSet, kOfxParamTypePage, names::page);
  str(props, kOfxPropLabel, "Tavrin");
  // Only the groups are listed, since each control already names its group as parent. The index
  // sets the position on the page, so the order of the groups array is the order shown.
  for (std::size_t i = 0; i < groups.size(); ++i) {
    str(props, kOfxParamPropPageChild, groups[i].name, static_cast<int>(i));
  }
}

// A host that cannot say the context fails the action; a null answer is the filter context.
std::string_view contextOf(OfxPropertySetHandle inArgs) {
  // Starts as null so that a host which succeeds without giving a string is told apart from one
  // that names a context. The returned view borrows the host's string and should not be kept
  // beyond the action.
  char* context = nullptr;
  check(prop().propGetString(inArgs, kOfxImageEffectPropContext, 0, &context));
  return context != nullptr ? context : std::string_view{};
}

}  // namespace

// Sets what holds for the effect in general; clips and parameters wait for describeInContext,
// which the host calls for the contexts listed here.
OfxStatus describe(OfxImageEffectHandle effect, OfxPropertySetHandle, OfxPropertySetHandle) {
  OfxPropertySetHandle props = properties(effect);
  str(props, kOfxPropLabel, "Tavrin");
  str(props, kOfxPropShortLabel, "Tavrin");
  str(props, kOfxPropLongLabel, "Tavrin");
  str(props, kOfxImageEffectPluginPropGrouping, "Quillfen");
  // Informative only: whatever the host answers, the description goes on.
  static_cast<void>(
      ofWinProperty(prop().propSetString, props, kOfxPropPluginDescription, 0, description));
  describeVersion(props);
  str(props, kOfxImageEffectPropSupportedContexts, kOfxImageEffectContextFilter, 0);
  str(props, kOfxImageEffectPropSupportedContexts, kOfxImageEffectContextGeneral, 1);
  str(props, kOfxImageEffectPropSupportedContexts, kOfxImageEffectContextGenerator, 2);
  // Float is the only depth offered, so images reach the renderer as floating-point pixels.
  str(props, kOfxImageEffectPropSupportedPixelDepths, kOfxBitDepthFloat);
  // Promises that the host may render several frames of one instance at the same time, so the
  // render must not change instance state without synchronization.
  str(props, kOfxImageEffectPluginRenderThreadSafety, kOfxImageEffectRenderFullySafe);
  // Frames are spread over the plug-in's own worker threads instead.
  num(props, kOfxImageEffectPluginPropHostFrameThreading, 0);
  // Without tile support the host asks for whole images, never for part of a frame.
  num(props, kOfxImageEffectPropSupportsTiles, 0);
  num(props, kOfxImageEffectPropSupportsMultiResolution, 1);
  num(props, kOfxImageEffectPropMultipleClipDepths, 0);
  num(props, kOfxImageEffectPropSupportsMultipleClipPARs, 0);
  // Input images are fetched only at the frame being rendered; reading a neighbouring frame would
  // need this set to 1.
  num(props, kOfxImageEffectPropTemporalClipAccess, 0);
  // Changing the output mode changes the clip preferences.
  str(props, kOfxImageEffectPropClipPreferencesSlaveParam, "output");
  return kOfxStatOK;
}

// Runs separately for each context, so clips and defaults can differ between them. The order
// matters: groups come before the parameters that name them as parents, and the page comes last.
OfxStatus describeInContext(OfxImageEffectHandle effect, OfxPropertySetHandle inArgs,
                            OfxPropertySetHandle) {
  const std::string_view context = contextOf(inArgs);
  defineClips(effect, context);

  OfxParamSetHandle paramSet = nullptr;
  check(fx().getParamSet(effect, &paramSet));
  defineGroups(paramSet);

  Settings defaults;
  // A generator has no source to lay the Moon over, so it starts with a painted sky. The filter
  // and general contexts start by compositing over the source. This sets only the default, and the
  // user can still choose another output.
  defaults.output = option(context == kOfxImageEffectContextGenerator
                               ? Output::generatedSky
                               : Output::compositeOverSource);
  defaults.encoding = option(defaultEncoding());
  defineControls(paramSet, defaults);
  defineSkyParams(paramSet);
  defineApplyLook(paramSet);
  definePage(paramSet);
  return kOfxStatOK;
}

}  // namespace tavrin::ofx
