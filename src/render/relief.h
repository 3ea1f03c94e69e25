#pragma once

#include "foundation/vector3.h"
#include "render/renderer.h"
#include "render/selenographic.h"

namespace tavrin {

// The shading normal at a surface point, in Moon space, bent by the height map's slopes
// scaled by the relief control. Heights come from the elevation map in kilometres, or
// without one from 6 × the albedo luminance.
Vector3 reliefNormal(const Renderer& r, const Selenographic& at);

}  // namespace tavrin
