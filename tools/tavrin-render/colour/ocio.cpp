// The colour module: OpenColorIO, loaded by the program only for a run that names a colour space
// (tavrin-render-colour.so); the tests link it in.

#include <OpenColorIO/OpenColorIO.h>

#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "colour.h"
#include "wording.h"

namespace tavrin::cli {
namespace {

namespace OCIO = OCIO_NAMESPACE;

[[noreturn]] void refuseConfig(const std::filesystem::path& file, std::string_view reason) {
  throw UserError("cannot use the OpenColorIO configuration " + inQuotes(file) + ": " +
                  std::string(reason));
}

// The program has checked that the file is a regular file of bounded size (colourConfig).
OCIO::ConstConfigRcPtr loadConfig(const std::filesystem::path& file) {
  try {
    return OCIO::Config::CreateFromFile(file.c_str());
  } catch (const std::exception& error) {
    refuseConfig(file, error.what());
  }
}

std::vector<std::string> spacesOf(const OCIO::Config& config) {
  std::vector<std::string> names;
  for (int i = 0; i < config.getNumColorSpaces(); ++i) {
    names.emplace_back(config.getColorSpaceNameByIndex(i));
  }
  return names;
}

std::vector<std::string> colourSpaces(const std::filesystem::path& file) {
  return spacesOf(*loadConfig(file));
}

// A 4 × 4 matrix, rows first, of a 3 × 3 one.
std::array<double, 16> matrix44(const Matrix3& m) {
  return {m.m[0][0], m.m[0][1], m.m[0][2], 0, m.m[1][0], m.m[1][1], m.m[1][2], 0,
          m.m[2][0], m.m[2][1], m.m[2][2], 0, 0,         0,         0,         1};
}

// Linear Rec.709 to the interchange role's space: the role and the matrix.
struct Interchange {
  std::string role;
  Matrix3 fromRec709;
};

Interchange interchangeOf(const OCIO::Config& config, const std::filesystem::path& file) {
  if (config.hasRole(std::string(kAcesInterchange).c_str())) {
    return {std::string(kAcesInterchange), conversion(primaries::rec709, primaries::ap0)};
  }
  if (config.hasRole(std::string(kXyzInterchange).c_str())) {
    return {std::string(kXyzInterchange), rgbToXyz(primaries::rec709)};
  }
  refuseConfig(file, "it has neither an " + std::string(kAcesInterchange) + " nor a " +
                         std::string(kXyzInterchange) +
                         " role, through which tavrin-render places its linear Rec.709 colour");
}

class OcioConversion final : public ColourConversion {
 public:
  explicit OcioConversion(OCIO::ConstCPUProcessorRcPtr processor)
      : processor_(std::move(processor)) {}

  void apply(std::span<float> rgba) const override {
    OCIO::PackedImageDesc pixels(rgba.data(), static_cast<long>(rgba.size() / 4), 1, 4);
    processor_->apply(pixels);
  }

 private:
  OCIO::ConstCPUProcessorRcPtr processor_;
};

std::unique_ptr<ColourConversion> conversionTo(const std::filesystem::path& file,
                                               const std::string& space, bool toRec709) {
  const OCIO::ConstConfigRcPtr config = loadConfig(file);
  if (!config->getColorSpace(space.c_str())) return nullptr;
  const Interchange interchange = interchangeOf(*config, file);
  try {
    const OCIO::MatrixTransformRcPtr matrix = OCIO::MatrixTransform::Create();
    const Matrix3 m = toRec709 ? inverse(interchange.fromRec709) : interchange.fromRec709;
    matrix->setMatrix(matrix44(m).data());
    const OCIO::ColorSpaceTransformRcPtr spaces = OCIO::ColorSpaceTransform::Create();
    spaces->setSrc(toRec709 ? space.c_str() : interchange.role.c_str());
    spaces->setDst(toRec709 ? interchange.role.c_str() : space.c_str());
    const OCIO::GroupTransformRcPtr group = OCIO::GroupTransform::Create();
    if (toRec709) {
      group->appendTransform(spaces);
      group->appendTransform(matrix);
    } else {
      group->appendTransform(matrix);
      group->appendTransform(spaces);
    }
    return std::make_unique<OcioConversion>(config->getProcessor(group)->getDefaultCPUProcessor());
  } catch (const OCIO::Exception& error) {
    refuseConfig(file, error.what());
  }
}

constexpr ColourLibrary kLibrary{&colourSpaces, &conversionTo};

}  // namespace

// The library of the module itself, and of the tests that link this file in; the program has
// its own, which loads the module.
const ColourLibrary& colourLibrary() { return kLibrary; }

}  // namespace tavrin::cli

// The entry of tavrin-render-colour.so, which the program loads.
extern "C" __attribute__((visibility("default"))) const tavrin::cli::ColourLibrary*
tavrinColourLibrary() {
  return &tavrin::cli::kLibrary;
}
