#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

// What the fuzz targets share: the entry point libFuzzer calls (the replay program calls it
// too) and files for readers that take a path.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace tavrin::fuzz {

using Input = std::span<const std::uint8_t>;

// The folder of this process's input files, "tavrin-fuzz-<pid>-<random>" under /dev/shm when
// there is one, else in the system's temporary folder; made on first use, removed with its
// files when the process exits normally.
const std::filesystem::path& scratchFolder();

// Writes bytes to `name` in the scratch folder, replacing what was there, and returns its path.
std::filesystem::path writeInput(std::string_view name, Input bytes);

}  // namespace tavrin::fuzz
