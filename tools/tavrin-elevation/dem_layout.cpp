#include "dem_layout.h"

#include <cmath>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "assets/height_file.h"

namespace tavrin::elevation {
namespace {

constexpr double kDegreeTolerance = 1e-6;
// Measured in columns: a shift of 719.9999999 still counts as column 720, while half a column is
// refused.
constexpr double kColumnTolerance = 1e-6;
// Where the samples may start at most: far beyond any elevation model's file.
constexpr double kMaxDataOffset = 0x1p40;

[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

// The stream's default format shows 360 as "360", where std::to_string would give "360.000000".
std::string shown(double number) {
  std::ostringstream text;
  text << number;
  return text.str();
}

std::string required(const PdsLabel& label, const char* object, const char* key) {
  const auto value = label.find(object, key);
  // The object is named when there is one, as in "the label has no UNIT in IMAGE".
  if (!value)
    fail(std::string("the label has no ") + key + (*object ? std::string(" in ") + object : ""));
  return *value;
}

double requiredNumber(const PdsLabel& label, const char* object, const char* key) {
  const std::string value = required(label, object, key);
  const auto number = leadingNumber(value);
  // Infinity and NaN are refused here, so callers can compare and convert the number without
  // testing for them. A unit after the number is checked separately, through unitOf.
  if (!number || !std::isfinite(*number)) fail(std::string(key) + " is not a number: " + value);
  return *number;
}

// A number that defaults when the label leaves it out, as the PDS standard allows for
// SCALING_FACTOR and OFFSET.
double optionalNumber(const PdsLabel& label, const char* object, const char* key, double fallback) {
  // Only a missing field gets the fallback; one that is present but unreadable still throws.
  return label.find(object, key) ? requiredNumber(label, object, key) : fallback;
}

std::int32_t requiredCount(const PdsLabel& label, const char* key, std::int32_t min,
                           std::int32_t max) {
  const double count = requiredNumber(label, "IMAGE", key);
  // Refuses fractions such as 1440.5 and counts outside the limits. The range has to be checked
  // before the cast below, as converting a double that does not fit an int32 is undefined.
  if (count != std::floor(count) || count < min || count > max) {
    fail(std::string(key) + " is " + required(label, "IMAGE", key) + "; moon-height.bin holds " +
         std::to_string(min) + " to " + std::to_string(max));
  }
  return static_cast<std::int32_t>(count);
}

void readSampleType(const PdsLabel& label, DemLayout& layout) {
  const std::string type = upperCase(unquoted(required(label, "IMAGE", "SAMPLE_TYPE")));
  const double bits = requiredNumber(label, "IMAGE", "SAMPLE_BITS");
  const bool lsbInteger = type == "LSB_INTEGER" || type == "PC_INTEGER" || type == "VAX_INTEGER";
  const bool msbInteger =
      type == "MSB_INTEGER" || type == "INTEGER" || type == "SUN_INTEGER" || type == "MAC_INTEGER";
  const bool lsbReal = type == "PC_REAL";
  const bool msbReal = type == "IEEE_REAL" || type == "SUN_REAL" || type == "MAC_REAL";
  // Type and width must agree: a PC_REAL of 64 bits or an integer of 8 bits is refused. Names
  // outside the lists above, unsigned integers among them, also end in the error.
  if ((lsbInteger || msbInteger) && bits == 16) {
    layout.type = SampleType::int16;
  } else if ((lsbReal || msbReal) && bits == 32) {
    layout.type = SampleType::float32;
  } else {
    fail("unsupported sample type " + type + " of " + required(label, "IMAGE", "SAMPLE_BITS") +
         " bits (16-bit integers and 32-bit IEEE floats are supported)");
  }
  // Exactly one of the four flags is true by now, so not being least significant byte first means
  // most significant first.
  layout.order = lsbInteger || lsbReal ? ByteOrder::lsbFirst : ByteOrder::msbFirst;
}

// Kilometres per unit for the length units PDS labels write (upper-cased); nothing for others.
std::optional<double> kilometresPer(const std::string& unit) {
  if (unit == "METER" || unit == "METERS" || unit == "METRE" || unit == "METRES" || unit == "M") {
    return 0.001;
  }
  if (unit == "KILOMETER" || unit == "KILOMETERS" || unit == "KILOMETRE" || unit == "KILOMETRES" ||
      unit == "KM") {
    return 1;
  }
  return std::nullopt;
}

// Kilometres per unit of a number the label gives, by the unit written on it ("0.5 <M>"), else by
// `fallbackKm`; nothing without either.
std::optional<double> kilometresOf(const PdsLabel& label, const char* object, const char* key,
                                   std::optional<double> fallbackKm) {
  const auto value = label.find(object, key);
  const std::string unit = value ? unitOf(*value) : "";
  if (unit.empty()) return fallbackKm;
  const auto km = kilometresPer(unit);
  if (!km) fail("unsupported unit <" + unit + "> on " + key + " (metres or kilometres)");
  return km;
}

// Samples are number·SCALING_FACTOR + OFFSET in the image's UNIT, or in the unit written on
// either. An OFFSET beyond any height is the radius of a reference sphere, as in LOLA products:
// the values are then radii, and heights are measured from the map's reference radius.
void readHeightScale(const PdsLabel& label, DemLayout& layout) {
  const std::string unit = upperCase(unquoted(required(label, "IMAGE", "UNIT")));
  const auto km = kilometresPer(unit);
  if (!km) fail("unsupported height unit " + unit + " (metres or kilometres)");
  const double scale = optionalNumber(label, "IMAGE", "SCALING_FACTOR", 1);
  layout.kmPerNumber = scale * *kilometresOf(label, "IMAGE", "SCALING_FACTOR", km);
  if (layout.kmPerNumber == 0) {
    fail("SCALING_FACTOR is " + required(label, "IMAGE", "SCALING_FACTOR") +
         ", which makes every height the same");
  }
  const double offsetKm =
      optionalNumber(label, "IMAGE", "OFFSET", 0) * *kilometresOf(label, "IMAGE", "OFFSET", km);
  layout.kmOffset = offsetKm;
  if (std::fabs(offsetKm) > height_file::kMaxHeightKm) {
    double referenceKm = offsetKm;
    if (label.find("IMAGE_MAP_PROJECTION", "A_AXIS_RADIUS")) {
      referenceKm = requiredNumber(label, "IMAGE_MAP_PROJECTION", "A_AXIS_RADIUS") *
                    *kilometresOf(label, "IMAGE_MAP_PROJECTION", "A_AXIS_RADIUS", 1);
    }
    layout.kmOffset = offsetKm - referenceKm;
  }
}

double degrees(const PdsLabel& label, const char* key) {
  const std::string value = required(label, "IMAGE_MAP_PROJECTION", key);
  const std::string unit = unitOf(value);
  // A missing unit counts as degrees; another unit is refused rather than converted.
  if (!unit.empty() && unit != "DEG" && unit != "DEGREE" && unit != "DEGREES") {
    fail(std::string(key) + " is not in degrees: " + value);
  }
  return requiredNumber(label, "IMAGE_MAP_PROJECTION", key);
}

bool sameDegrees(double a, double b) { return std::fabs(a - b) <= kDegreeTolerance; }

// The output starts at longitude -180°; the image may start anywhere, as LOLA's at 0°.
void readLongitudes(const PdsLabel& label, DemLayout& layout) {
  // The projection and the longitude direction may be absent, but if given they must be ones the
  // converter can handle.
  if (const auto type = label.find("IMAGE_MAP_PROJECTION", "MAP_PROJECTION_TYPE");
      type && upperCase(unquoted(*type)) != "SIMPLE CYLINDRICAL" &&
      upperCase(unquoted(*type)) != "EQUIRECTANGULAR") {
    fail("unsupported map projection " + unquoted(*type) + " (simple cylindrical only)");
  }
  if (const auto direction = label.find("IMAGE_MAP_PROJECTION", "POSITIVE_LONGITUDE_DIRECTION");
      direction && upperCase(unquoted(*direction)) != "EAST") {
    fail("unsupported longitude direction " + unquoted(*direction) + " (east positive only)");
  }
  const double north = degrees(label, "MAXIMUM_LATITUDE");
  const double south = degrees(label, "MINIMUM_LATITUDE");
  const double west = degrees(label, "WESTERNMOST_LONGITUDE");
  const double east = degrees(label, "EASTERNMOST_LONGITUDE");
  // Only the span of the longitudes matters, not where they start: 0 to 360 and -180 to 180 both
  // pass.
  if (!sameDegrees(north, 90) || !sameDegrees(south, -90) || !sameDegrees(east - west, 360)) {
    fail("the image does not cover the whole Moon (latitudes " + shown(south) + " to " +
         shown(north) + ", longitudes " + shown(west) + " to " + shown(east) + ")");
  }
  // fmod keeps the sign of its first argument, so 360 is added and the remainder taken again to
  // land in 0 up to 360. An image starting at 0° gives -180, then 180; with 1440 columns that is
  // column 720.
  const double shiftDegrees = std::fmod(std::fmod(-180 - west, 360) + 360, 360);
  const double shiftColumns = shiftDegrees / 360 * layout.samples;
  const double column = std::round(shiftColumns);
  // The converter moves whole columns and does not interpolate, so the shift must be a whole
  // number. An image from 0° with 1441 columns would need 720.5 and is refused.
  if (std::fabs(shiftColumns - column) > kColumnTolerance) {
    fail("longitude -180 does not fall on a column edge");
  }
  // A shift just under 360° rounds up to the full column count, which the remainder turns back
  // into column 0.
  layout.westColumn = static_cast<std::int32_t>(column) % layout.samples;
}

// ^IMAGE is the data file's name, optionally with the record (or <BYTES>) where data starts.
void readDataOffset(const PdsLabel& label, DemLayout& layout) {
  const auto pointer = label.find("", "^IMAGE");
  // Without the pointer dataOffset keeps its default of 0.
  if (!pointer) return;
  std::string value = *pointer;
  const auto comma = value.find(',');
  if (comma != std::string::npos) {
    // Takes the text between the comma and the closing bracket. If the bracket is missing, the
    // length becomes huge and substr stops at the end of the text.
    value = value.substr(comma + 1, value.find(')', comma) - comma - 1);
  } else if (!leadingNumber(value)) {
    return;  // the file name alone: data from the first byte
  }
  const auto start = leadingNumber(value);
  if (!start || *start < 1 || *start != std::floor(*start)) fail("unreadable ^IMAGE " + *pointer);
  // Positions count from 1, in records unless marked as bytes. Record 3 with RECORD_BYTES 2880
  // gives 2 · 2880 = 5760, the same as byte 5761.
  double offset = *start - 1;
  if (unitOf(value) != "BYTES") {
    const double recordBytes = requiredNumber(label, "", "RECORD_BYTES");
    if (recordBytes < 1 || recordBytes != std::floor(recordBytes)) {
      fail("unreadable RECORD_BYTES " + required(label, "", "RECORD_BYTES"));
    }
    offset *= recordBytes;
  }
  // Whole numbers up to the bound multiply exactly in a double; beyond it (or infinite), the
  // result is refused before it could overflow the conversion.
  if (!(offset <= kMaxDataOffset)) {
    fail("^IMAGE " + *pointer + " puts the samples beyond " + shown(kMaxDataOffset) +
         " bytes into the file");
  }
  layout.dataOffset = static_cast<std::uint64_t>(offset);
}

}  // namespace

DemLayout demLayout(const PdsLabel& label) {
  DemLayout layout;
  // The limits are those of the output format, so an accepted image size also fits the file to be
  // written.
  layout.lines =
      requiredCount(label, "LINES", height_file::kMinHeight, height_file::kMaxHeight);
  layout.samples =
      requiredCount(label, "LINE_SAMPLES", height_file::kMinWidth, height_file::kMaxWidth);
  readSampleType(label, layout);
  readHeightScale(label, layout);
  readLongitudes(label, layout);
  readDataOffset(label, layout);
  return layout;
}

}  // namespace tavrin::elevation
