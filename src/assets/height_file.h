#pragma once

#include <cmath>
#include <cstdint>

// moon-height.bin: int32 width, int32 height, then width·height float32 heights in km, row 0
// north; everything little-endian. What the file can hold, for its reader and its writer.
namespace tavrin::height_file {

inline constexpr std::int32_t kMinWidth = 4;
// The largest grid is LOLA's finest global model, LDEM_64 (64 pixels per degree).
inline constexpr std::int32_t kMaxWidth = 23040;
inline constexpr std::int32_t kMinHeight = 2;
inline constexpr std::int32_t kMaxHeight = 11520;
inline constexpr double kMaxHeightKm = 20;

// Whether a height in km fits the file.
inline bool holds(double km) { return std::isfinite(km) && std::fabs(km) <= kMaxHeightKm; }

}  // namespace tavrin::height_file
