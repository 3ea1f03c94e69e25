/*
 * Declares the handlers for the OpenFX actions, all with the one signature that Handler names, so
 * they can be selected through a function pointer. The host describes the effect first, then
 * creates instances, and asks for regions and renders on those instances.
 */
#pragma once

#include "ofx_image_effect.h"

namespace tavrin::ofx {

// An action handler: the effect (descriptor or instance) and the action's arguments.
// Failures are exceptions; the entry point turns them into statuses.
using Handler = OfxStatus (*)(OfxImageEffectHandle effect, OfxPropertySetHandle inArgs,
                              OfxPropertySetHandle outArgs);

// describe.cpp
OfxStatus describe(OfxImageEffectHandle effect, OfxPropertySetHandle inArgs,
                   OfxPropertySetHandle outArgs);
// The OpenFX stage for defining clips and parameters; inArgs names the context being described.
OfxStatus describeInContext(OfxImageEffectHandle effect, OfxPropertySetHandle inArgs,
                            OfxPropertySetHandle outArgs);

// instance.cpp
OfxStatus createInstance(OfxImageEffectHandle effect, OfxPropertySetHandle inArgs,
                         OfxPropertySetHandle outArgs);
// The last action an instance receives, so whatever createInstance attached to it has to be
// released here.
OfxStatus destroyInstance(OfxImageEffectHandle effect, OfxPropertySetHandle inArgs,
                          OfxPropertySetHandle outArgs);

// apply_look.cpp
OfxStatus instanceChanged(OfxImageEffectHandle effect, OfxPropertySetHandle inArgs,
                          OfxPropertySetHandle outArgs);

// render_action.cpp
OfxStatus render(OfxImageEffectHandle effect, OfxPropertySetHandle inArgs,
                 OfxPropertySetHandle outArgs);

// regions.cpp
OfxStatus getRegionOfDefinition(OfxImageEffectHandle effect, OfxPropertySetHandle inArgs,
                                OfxPropertySetHandle outArgs);
OfxStatus getRegionsOfInterest(OfxImageEffectHandle effect, OfxPropertySetHandle inArgs,
                               OfxPropertySetHandle outArgs);
// OpenFX passes no input arguments with this action, so inArgs can be null.
OfxStatus getClipPreferences(OfxImageEffectHandle effect, OfxPropertySetHandle inArgs,
                             OfxPropertySetHandle outArgs);

}  // namespace tavrin::ofx
