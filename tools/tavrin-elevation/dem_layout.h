#pragma once

#include <cstddef>
#include <cstdint>

#include "pds_label.h"

namespace tavrin::elevation {

enum class SampleType { int16, float32 };
enum class ByteOrder { lsbFirst, msbFirst };

// How a simple-cylindrical elevation image is laid out and how its samples become heights.
struct DemLayout {
  std::int32_t lines = 0;    // rows, north first
  std::int32_t samples = 0;  // columns per row, east positive
  SampleType type = SampleType::int16;
  ByteOrder order = ByteOrder::lsbFirst;
  std::uint64_t dataOffset = 0;  // bytes before the first sample in the image file
  double kmPerNumber = 0;        // height in km = number·kmPerNumber + kmOffset
  double kmOffset = 0;
  std::int32_t westColumn = 0;  // the image column whose west edge lies at longitude -180°

  std::size_t sampleBytes() const { return type == SampleType::int16 ? 2 : 4; }
  std::uint64_t dataBytes() const {
    return std::uint64_t{sampleBytes()} * static_cast<std::uint64_t>(lines) *
           static_cast<std::uint64_t>(samples);
  }
};

// Throws std::runtime_error naming the missing or unsupported label field.
DemLayout demLayout(const PdsLabel& label);

}  // namespace tavrin::elevation
