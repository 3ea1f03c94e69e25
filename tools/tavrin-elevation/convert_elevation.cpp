/*
 * Builds the height map completely in memory, then puts it in place of the output in one step. The
 * output is vetted first; the label then becomes a DemLayout, which tells how many bytes the image
 * must hold, how to decode a sample and how to scale it to kilometres. Failures found on the way
 * are thrown as std::runtime_error with text meant for the user. Writing starts only after the
 * last sample has converted, so a bad label, image or height leaves the output as it was.
 */
#include "convert_elevation.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "assets/height_file.h"
#include "common/file_identity.h"
#include "common/replace_file.h"
#include "common/utf8_path.h"
#include "dem_layout.h"
#include "input_file.h"
#include "pds_label.h"

namespace tavrin::elevation {
namespace {

using Bytes = std::vector<unsigned char>;

[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

// Errors from demLayout name a label field but no file, so the label's name is put in front, as in
// "LDEM_4.LBL: the label has no UNIT in IMAGE".
DemLayout readLayout(const std::filesystem::path& label) {
  try {
    return demLayout(PdsLabel::read(label));
  } catch (const std::runtime_error& error) {
    fail(tools::utf8Text(label.filename()) + ": " + error.what());
  }
}

std::string describeSize(const DemLayout& layout) {
  std::ostringstream text;
  text << layout.samples << " x " << layout.lines << " samples of " << layout.sampleBytes()
       << " bytes";
  if (layout.dataOffset > 0) text << " after " << layout.dataOffset << " bytes";
  return text.str();
}

Bytes readSamples(const std::filesystem::path& image, const DemLayout& layout) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(image, error);
  if (error) fail("cannot read " + tools::utf8Text(image) + ": " + error.message());
  // The size must match exactly, so a longer image is refused as well as a cut one: 1440 x 720
  // samples of 2 bytes with no offset need 2073600 bytes.
  const std::uint64_t expected = layout.dataOffset + layout.dataBytes();
  if (size != expected) {
    fail(tools::utf8Text(image.filename()) + " holds " + std::to_string(size) +
         " bytes, but its label " + "describes " + std::to_string(expected) + " (" +
         describeSize(layout) + ")");
  }
  Bytes samples = readInputFile(image, layout.dataOffset, layout.dataBytes());
  // readInputFile returns fewer bytes if the image shrank after its size was checked; heightKm
  // indexes without a bounds check and relies on the full count.
  if (samples.size() != layout.dataBytes()) fail("cannot read " + tools::utf8Text(image));
  return samples;
}

// Takes the most significant byte first, whichever end it is stored at: bytes 01 02 give 258 for
// msbFirst and 513 for lsbFirst. The result holds at most 4 bytes.
std::uint32_t unsignedSample(const unsigned char* bytes, std::size_t count, ByteOrder order) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char byte = order == ByteOrder::msbFirst ? bytes[i] : bytes[count - 1 - i];
    value = value << 8 | byte;
  }
  return value;
}

double sampleNumber(const unsigned char* bytes, const DemLayout& layout) {
  const std::uint32_t raw = unsignedSample(bytes, layout.sampleBytes(), layout.order);
  if (layout.type == SampleType::int16) {
    // Narrowing to 16 bits first lets the top bit become the sign: 0xFFFE gives -2, where raw
    // itself would give 65534.
    return std::bit_cast<std::int16_t>(static_cast<std::uint16_t>(raw));
  }
  return std::bit_cast<float>(raw);
}

// Shifting takes the low byte first whatever the host's byte order: 1440 (0x5A0) becomes A0 05 00
// 00.
void appendLittleEndian(Bytes& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    bytes.push_back(static_cast<unsigned char>(value >> shift));
}

float heightKm(const Bytes& samples, const DemLayout& layout, std::int32_t line,
               std::int32_t column) {
  // Both factors are widened before multiplying, so the product is not limited to 32 bits. The
  // index counts samples, not bytes.
  const std::size_t index =
      static_cast<std::size_t>(line) * static_cast<std::size_t>(layout.samples) +
      static_cast<std::size_t>(column);
  const double km =
      sampleNumber(&samples[index * layout.sampleBytes()], layout) * layout.kmPerNumber +
      layout.kmOffset;
  // Checked in double, before the narrowing to float. The message counts lines and samples from 1.
  if (!height_file::holds(km)) {
    std::ostringstream message;
    message << "the height at line " << line + 1 << ", sample " << column + 1 << " is " << km
            << " km; moon-height.bin holds -20 to 20 km";
    fail(message.str());
  }
  return static_cast<float>(km);
}

// Rows stay in order (north first); columns turn so that the first lies at longitude -180°.
Bytes heightMapFile(const Bytes& samples, const DemLayout& layout) {
  Bytes file;
  // Two 4-byte sizes, then 4 bytes per height: 1440 x 720 makes 4147208 bytes, reserved once so
  // that appending never reallocates.
  file.reserve(8 + 4 * static_cast<std::size_t>(layout.lines) *
                       static_cast<std::size_t>(layout.samples));
  appendLittleEndian(file, static_cast<std::uint32_t>(layout.samples));
  appendLittleEndian(file, static_cast<std::uint32_t>(layout.lines));
  for (std::int32_t line = 0; line < layout.lines; ++line) {
    for (std::int32_t x = 0; x < layout.samples; ++x) {
      // With 1440 samples starting at longitude 0°, westColumn is 720: x = 0 reads column 720, and
      // x = 720 wraps to column 0.
      const std::int32_t column = (x + layout.westColumn) % layout.samples;
      appendLittleEndian(file,
                         std::bit_cast<std::uint32_t>(heightKm(samples, layout, line, column)));
    }
  }
  return file;
}

// Writes the file whole or not at all: a failure never leaves part of it at `output`.
void writeWhole(const std::filesystem::path& output, const Bytes& bytes) {
  try {
    tools::replaceFile(
        output, [&](std::FILE* file) { tools::writeBytes(file, bytes.data(), bytes.size()); });
  } catch (const tools::ReplaceFailure& failure) {
    if (failure.step() != tools::ReplaceStep::Rename)
      fail("cannot write " + tools::utf8Text(output));
    fail("cannot write " + tools::utf8Text(output) + ": " + failure.what());
  }
}

// Refuses, before anything is read or written, an output in place of which no file can be
// written (a folder, a FIFO, a device) and one that is an input under another name.
void requireReplaceable(const std::filesystem::path& output, const std::filesystem::path& image,
                        const std::filesystem::path& label) {
  const std::string refusal = "cannot write " + tools::utf8Text(output) + ": ";
  if (const auto reason = tools::notReplaceable(output)) fail(refusal + *reason);
  if (tools::sameFile(output, image)) {
    fail(refusal + "it is the same file as the image " + tools::utf8Text(image));
  }
  if (tools::sameFile(output, label)) {
    fail(refusal + "it is the same file as the label " + tools::utf8Text(label));
  }
}

}  // namespace

void convertElevation(const std::filesystem::path& image, const std::filesystem::path& label,
                      const std::filesystem::path& output) {
  requireReplaceable(output, image, label);
  const DemLayout layout = readLayout(label);
  // The innermost call runs first, so both reading and converting have succeeded before writeWhole
  // creates a temporary file.
  writeWhole(output, heightMapFile(readSamples(image, layout), layout));
}

}  // namespace tavrin::elevation
