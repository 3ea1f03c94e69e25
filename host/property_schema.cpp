/*
 * Describes which properties the host, effects, clips, images and parameters carry, with the
 * dimension and default values of each. Entries are made by fixed or variable, and lists that
 * share a part are put together by joined. The accessors hand out references or pointers to
 * constant lists that are built once, so callers can hold on to them. For parameters, isParamType
 * tells whether a type name is known and paramDescriptorProperties whether it is offered;
 * ParamSet::define uses both to choose its error.
 */
#include "property_schema.h"

#include <array>
#include <limits>
#include <map>

#include "ofx_image_effect.h"
#include "ofx_param.h"

namespace tavrin::host {
namespace {

// The lowest double is -largest, since numeric_limits<double>::min() is the smallest positive
// normal number. For int, min() is the lowest value, one below -largestInt, so it has a constant
// of its own.
constexpr double largest = std::numeric_limits<double>::max();
constexpr int largestInt = std::numeric_limits<int>::max();
constexpr int smallestInt = std::numeric_limits<int>::min();

// A property of fixed dimension (the number of defaults) and one of any dimension.
PropertySpec fixed(const char* name, Values defaults) {
  // The dimension is counted before the defaults are moved away. Doubles{1920, 1080} gives 2 and
  // Strings{""} gives 1. An empty list would give 0, which is how variable marks any dimension, so
  // a fixed property needs at least one default.
  const int dimension = static_cast<int>(std::visit([](auto& v) { return v.size(); }, defaults));
  return {name, dimension, std::move(defaults)};
}

// Dimension 0 means any number of values, not none: the defaults still count, as with
// kOfxPropAPIVersion, which starts with the two values 1 and 4.
PropertySpec variable(const char* name, Values defaults) { return {name, 0, std::move(defaults)}; }

// Copies the lists one after the other, in the order given. Duplicates are not removed, so the
// lists joined for one object must not share a property name.
std::vector<PropertySpec> joined(std::initializer_list<const std::vector<PropertySpec>*> parts) {
  std::vector<PropertySpec> all;
  for (const auto* part : parts) {
    all.insert(all.end(), part->begin(), part->end());
  }
  return all;
}

// Shared by parameters, effect descriptors and clip descriptors. The host lists its label itself,
// because it has a default text of its own.
const std::vector<PropertySpec> labels{
    fixed(kOfxPropLabel, Strings{""}),
    fixed(kOfxPropShortLabel, Strings{""}),
    fixed(kOfxPropLongLabel, Strings{""}),
};

// Every parameter.
const std::vector<PropertySpec> paramCommon{
    fixed(kOfxPropType, Strings{kOfxTypeParameter}),
    fixed(kOfxPropName, Strings{""}),
    fixed(kOfxParamPropType, Strings{""}),
    fixed(kOfxParamPropScriptName, Strings{""}),
    fixed(kOfxParamPropHint, Strings{""}),
    fixed(kOfxParamPropParent, Strings{""}),
    fixed(kOfxParamPropSecret, Ints{0}),
    fixed(kOfxParamPropEnabled, Ints{1}),
    fixed(kOfxParamPropDataPtr, Pointers{nullptr}),
};

// Parameters that hold a value.
const std::vector<PropertySpec> paramValued{
    fixed(kOfxParamPropAnimates, Ints{1}),
    fixed(kOfxParamPropIsAnimating, Ints{0}),
    fixed(kOfxParamPropIsAutoKeying, Ints{0}),
    fixed(kOfxParamPropPersistant, Ints{1}),
    fixed(kOfxParamPropEvaluateOnChange, Ints{1}),
    fixed(kOfxParamPropPluginMayWrite, Ints{0}),
    fixed(kOfxParamPropCanUndo, Ints{1}),
    fixed(kOfxParamPropCacheInvalidation, Strings{kOfxParamInvalidateValueChange}),
};

// The default is stored as a double, matching the value a double parameter holds, while the number
// of digits is an int. The limits start at the full finite range, so a plug-in that sets none gets
// no narrower range.
const std::vector<PropertySpec> doubleOnly{
    fixed(kOfxParamPropDefault, Doubles{0}),
    fixed(kOfxParamPropMin, Doubles{-largest}),
    fixed(kOfxParamPropMax, Doubles{largest}),
    fixed(kOfxParamPropDisplayMin, Doubles{-largest}),
    fixed(kOfxParamPropDisplayMax, Doubles{largest}),
    fixed(kOfxParamPropIncrement, Doubles{1}),
    fixed(kOfxParamPropDigits, Ints{2}),
    fixed(kOfxParamPropDoubleType, Strings{kOfxParamDoubleTypePlain}),
};

// The same limits as for doubles but held as ints; increment, digits and double type are left out,
// so an integer parameter does not have those properties.
const std::vector<PropertySpec> integerOnly{
    fixed(kOfxParamPropDefault, Ints{0}),
    fixed(kOfxParamPropMin, Ints{smallestInt}),
    fixed(kOfxParamPropMax, Ints{largestInt}),
    fixed(kOfxParamPropDisplayMin, Ints{smallestInt}),
    fixed(kOfxParamPropDisplayMax, Ints{largestInt}),
};

// A boolean is held as an int, so its default is an int as well, with 0 for false.
const std::vector<PropertySpec> booleanOnly{fixed(kOfxParamPropDefault, Ints{0})};
// The default is an index into the options, counted from 0: with three options, 2 is the last. The
// option list starts empty and has no fixed dimension, as its length is the number of choices the
// plug-in adds.
const std::vector<PropertySpec> choiceOnly{
    fixed(kOfxParamPropDefault, Ints{0}),
    variable(kOfxParamPropChoiceOption, Strings{}),
};
const std::vector<PropertySpec> stringOnly{
    fixed(kOfxParamPropDefault, Strings{""}),
    fixed(kOfxParamPropStringMode, Strings{kOfxParamStringIsSingleLine}),
};
// Groups, pages and push buttons hold no value, so they have no default and are not joined with
// paramValued.
const std::vector<PropertySpec> groupOnly{fixed(kOfxParamPropGroupOpen, Ints{1})};
// Names the parameters on the page, as many as the plug-in puts there.
const std::vector<PropertySpec> pageOnly{variable(kOfxParamPropPageChild, Strings{})};
// Valued types get this property from paramValued. A push button does not join that list, so it is
// added here and still occurs once.
const std::vector<PropertySpec> pushButtonOnly{fixed(kOfxParamPropCanUndo, Ints{1})};

// Must stay below the lists it joins: objects in one source file are initialised from top to
// bottom, and joined copies their contents right away. A double parameter ends up with 9 + 3 + 8 +
// 8 = 28 properties, a group with 9 + 3 + 1 = 13. The string_view keys point at string literals,
// which last for the whole run. A type added here must also be in standardParamTypes, or
// ParamSet::define turns it down before looking here.
const std::map<std::string_view, std::vector<PropertySpec>> offeredParams{
    {kOfxParamTypeDouble, joined({&paramCommon, &labels, &paramValued, &doubleOnly})},
    {kOfxParamTypeInteger, joined({&paramCommon, &labels, &paramValued, &integerOnly})},
    {kOfxParamTypeBoolean, joined({&paramCommon, &labels, &paramValued, &booleanOnly})},
    {kOfxParamTypeChoice, joined({&paramCommon, &labels, &paramValued, &choiceOnly})},
    {kOfxParamTypeString, joined({&paramCommon, &labels, &paramValued, &stringOnly})},
    {kOfxParamTypeGroup, joined({&paramCommon, &labels, &groupOnly})},
    {kOfxParamTypePage, joined({&paramCommon, &labels, &pageOnly})},
    {kOfxParamTypePushButton, joined({&paramCommon, &labels, &pushButtonOnly})},
};

// Includes types that offeredParams lacks, such as RGBA and Custom, so that they are reported as
// unsupported rather than unknown. The size has to match the number of entries: a larger one would
// leave empty names at the end, and isParamType would then accept an empty type.
constexpr std::array<std::string_view, 15> standardParamTypes{
    kOfxParamTypeInteger,   kOfxParamTypeDouble,    kOfxParamTypeBoolean,
    kOfxParamTypeChoice,    kOfxParamTypeRGBA,      kOfxParamTypeRGB,
    kOfxParamTypeDouble2D,  kOfxParamTypeInteger2D, kOfxParamTypeDouble3D,
    kOfxParamTypeInteger3D, kOfxParamTypeString,    kOfxParamTypeCustom,
    kOfxParamTypeGroup,     kOfxParamTypePage,      kOfxParamTypePushButton,
};

}  // namespace

// What a plug-in reads to learn what the host can do, so the values have to agree with the host's
// behaviour. Float is the only pixel depth listed, and choices and booleans are announced as
// animatable while strings are not. For the maximum number of parameters, -1 is the standard's
// value for no limit. The list is built on the first call, which C++ makes thread-safe.
const std::vector<PropertySpec>& hostProperties() {
  static const std::vector<PropertySpec> specs{
      fixed(kOfxPropType, Strings{kOfxTypeImageEffectHost}),
      fixed(kOfxPropName, Strings{"net.quillfen.tavrin-host"}),
      fixed(kOfxPropLabel, Strings{"Tavrin test host"}),
      variable(kOfxPropAPIVersion, Ints{1, 4}),
      variable(kOfxPropVersion, Ints{1, 0}),
      fixed(kOfxPropVersionLabel, Strings{"1.0"}),
      fixed(kOfxImageEffectHostPropIsBackground, Ints{0}),
      fixed(kOfxImageEffectPropSupportsOverlays, Ints{0}),
      fixed(kOfxImageEffectPropSupportsMultiResolution, Ints{1}),
      fixed(kOfxImageEffectPropSupportsTiles, Ints{1}),
      fixed(kOfxImageEffectPropTemporalClipAccess, Ints{1}),
      variable(kOfxImageEffectPropSupportedComponents,
               Strings{kOfxImageComponentRGBA, kOfxImageComponentRGB, kOfxImageComponentAlpha}),
      variable(kOfxImageEffectPropSupportedContexts,
               Strings{kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral,
                       kOfxImageEffectContextGenerator}),
      variable(kOfxImageEffectPropSupportedPixelDepths, Strings{kOfxBitDepthFloat}),
      fixed(kOfxImageEffectPropMultipleClipDepths, Ints{0}),
      fixed(kOfxImageEffectPropSupportsMultipleClipPARs, Ints{0}),
      fixed(kOfxImageEffectPropSetableFrameRate, Ints{0}),
      fixed(kOfxImageEffectPropSetableFielding, Ints{0}),
      fixed(kOfxParamHostPropSupportsCustomInteract, Ints{0}),
      fixed(kOfxParamHostPropSupportsCustomAnimation, Ints{0}),
      fixed(kOfxParamHostPropSupportsStringAnimation, Ints{0}),
      fixed(kOfxParamHostPropSupportsChoiceAnimation, Ints{1}),
      fixed(kOfxParamHostPropSupportsBooleanAnimation, Ints{1}),
      fixed(kOfxParamHostPropMaxParameters, Ints{-1}),
      fixed(kOfxParamHostPropMaxPages, Ints{0}),
      fixed(kOfxParamHostPropPageRowColumnCount, Ints{0, 0}),
  };
  return specs;
}

// Defaults for an effect that a plug-in has yet to describe. Contexts and pixel depths start
// empty, so the effect claims none until the plug-in adds them, while tiles and multiple
// resolutions start as supported.
const std::vector<PropertySpec>& effectDescriptorProperties() {
  // The lambda runs once, on the first call, so the static can be const although it is joined from
  // two lists.
  static const std::vector<PropertySpec> specs = [] {
    std::vector<PropertySpec> own{
        fixed(kOfxPropType, Strings{kOfxTypeImageEffect}),
        variable(kOfxPropVersion, Ints{}),
        fixed(kOfxPropVersionLabel, Strings{""}),
        fixed(kOfxPropPluginDescription, Strings{""}),
        fixed(kOfxPluginPropFilePath, Strings{""}),
        variable(kOfxImageEffectPropSupportedContexts, Strings{}),
        variable(kOfxImageEffectPropSupportedPixelDepths, Strings{}),
        fixed(kOfxImageEffectPluginPropGrouping, Strings{""}),
        fixed(kOfxImageEffectPluginPropSingleInstance, Ints{0}),
        fixed(kOfxImageEffectPluginRenderThreadSafety,
              Strings{kOfxImageEffectRenderInstanceSafe}),
        fixed(kOfxImageEffectPluginPropHostFrameThreading, Ints{1}),
        fixed(kOfxImageEffectPluginPropOverlayInteractV1, Pointers{nullptr}),
        fixed(kOfxImageEffectPropSupportsMultiResolution, Ints{1}),
        fixed(kOfxImageEffectPropSupportsTiles, Ints{1}),
        fixed(kOfxImageEffectPropTemporalClipAccess, Ints{0}),
        fixed(kOfxImageEffectPluginPropFieldRenderTwiceAlways, Ints{1}),
        fixed(kOfxImageEffectPropMultipleClipDepths, Ints{0}),
        fixed(kOfxImageEffectPropSupportsMultipleClipPARs, Ints{0}),
        variable(kOfxImageEffectPropClipPreferencesSlaveParam, Strings{}),
    };
    // labels is a static of this file, so the first call has to come after the file's statics are
    // initialised.
    return joined({&own, &labels});
  }();
  return specs;
}

// The supported components start empty and are the plug-in's to add. A clip starts as required,
// not a mask and without temporal access.
const std::vector<PropertySpec>& clipDescriptorProperties() {
  static const std::vector<PropertySpec> specs = [] {
    std::vector<PropertySpec> own{
        fixed(kOfxPropType, Strings{kOfxTypeClip}),
        fixed(kOfxPropName, Strings{""}),
        variable(kOfxImageEffectPropSupportedComponents, Strings{}),
        fixed(kOfxImageEffectPropTemporalClipAccess, Ints{0}),
        fixed(kOfxImageClipPropOptional, Ints{0}),
        fixed(kOfxImageClipPropIsMask, Ints{0}),
        fixed(kOfxImageClipPropFieldExtraction, Strings{kOfxImageFieldDoubled}),
        fixed(kOfxImageEffectPropSupportsTiles, Ints{1}),
    };
    return joined({&own, &labels});
  }();
  return specs;
}

// Shares no name with the effect descriptor's list, so a set holding both has each property once.
// The defaults fit together: the extent equals the project size at offset 0, so the project fills
// its frame, and 100 frames at 24 per second last a little over four seconds.
const std::vector<PropertySpec>& effectInstanceProperties() {
  static const std::vector<PropertySpec> specs{
      fixed(kOfxImageEffectPropContext, Strings{""}),
      fixed(kOfxPropInstanceData, Pointers{nullptr}),
      fixed(kOfxPropIsInteractive, Ints{0}),
      fixed(kOfxImageEffectPropProjectSize, Doubles{1920, 1080}),
      fixed(kOfxImageEffectPropProjectOffset, Doubles{0, 0}),
      fixed(kOfxImageEffectPropProjectExtent, Doubles{1920, 1080}),
      fixed(kOfxImageEffectPropProjectPixelAspectRatio, Doubles{1}),
      fixed(kOfxImageEffectPropFrameRate, Doubles{24}),
      fixed(kOfxImageEffectInstancePropEffectDuration, Doubles{100}),
      fixed(kOfxImageEffectInstancePropSequentialRender, Ints{0}),
  };
  return specs;
}

// Shares no name with the clip descriptor's list. A clip starts unconnected. The unmapped depth
// and components equal the mapped ones, so by default nothing is converted between the clip's own
// format and the one the effect sees.
const std::vector<PropertySpec>& clipInstanceProperties() {
  static const std::vector<PropertySpec> specs{
      fixed(kOfxImageClipPropConnected, Ints{0}),
      fixed(kOfxImageEffectPropPixelDepth, Strings{kOfxBitDepthFloat}),
      fixed(kOfxImageEffectPropComponents, Strings{kOfxImageComponentRGBA}),
      fixed(kOfxImageClipPropUnmappedPixelDepth, Strings{kOfxBitDepthFloat}),
      fixed(kOfxImageClipPropUnmappedComponents, Strings{kOfxImageComponentRGBA}),
      fixed(kOfxImageEffectPropPreMultiplication, Strings{kOfxImagePreMultiplied}),
      fixed(kOfxImagePropPixelAspectRatio, Doubles{1}),
      fixed(kOfxImageEffectPropFrameRate, Doubles{24}),
      fixed(kOfxImageEffectPropFrameRange, Doubles{0, 100}),
      fixed(kOfxImageClipPropFieldOrder, Strings{kOfxImageFieldNone}),
      fixed(kOfxImageClipPropContinuousSamples, Ints{0}),
  };
  return specs;
}

// The defaults describe an image without pixels: null data, 0 row bytes and empty rectangles.
// These have to be set before a plug-in can use the image. Bounds and region of definition have
// dimension 4, as x1, y1, x2, y2.
const std::vector<PropertySpec>& imageProperties() {
  static const std::vector<PropertySpec> specs{
      fixed(kOfxPropType, Strings{kOfxTypeImage}),
      fixed(kOfxImageEffectPropPixelDepth, Strings{kOfxBitDepthFloat}),
      fixed(kOfxImageEffectPropComponents, Strings{kOfxImageComponentRGBA}),
      fixed(kOfxImageEffectPropPreMultiplication, Strings{kOfxImagePreMultiplied}),
      fixed(kOfxImageEffectPropRenderScale, Doubles{1, 1}),
      fixed(kOfxImagePropPixelAspectRatio, Doubles{1}),
      fixed(kOfxImagePropData, Pointers{nullptr}),
      fixed(kOfxImagePropBounds, Ints{0, 0, 0, 0}),
      fixed(kOfxImagePropRegionOfDefinition, Ints{0, 0, 0, 0}),
      fixed(kOfxImagePropRowBytes, Ints{0}),
      fixed(kOfxImagePropField, Strings{kOfxImageFieldNone}),
      fixed(kOfxImagePropUniqueIdentifier, Strings{""}),
  };
  return specs;
}

// Null covers both an unknown type and a known one that is not offered, so a caller that must tell
// them apart asks isParamType first. The pointer leads into a constant map and stays valid as long
// as the map does.
const std::vector<PropertySpec>* paramDescriptorProperties(std::string_view type) {
  const auto found = offeredParams.find(type);
  return found == offeredParams.end() ? nullptr : &found->second;
}

// The whole name has to match, including case. A true answer does not mean that the host offers
// the type.
bool isParamType(std::string_view type) {
  for (std::string_view known : standardParamTypes) {
    if (type == known) {
      return true;
    }
  }
  return false;
}

}  // namespace tavrin::host
