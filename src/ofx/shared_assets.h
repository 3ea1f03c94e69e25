#pragma once

#include <memory>

#include "assets/assets.h"

namespace tavrin::ofx {

// The Moon's maps from the bundle's resources folder, or where TAVRIN_MAPS names a folder, from
// it first (see MapFolders), shared by every holder. They are loaded
// when no instance (or render) holds them, once however many threads ask at the same time;
// a failed load is not remembered.
std::shared_ptr<const Assets> assets();

}  // namespace tavrin::ofx
