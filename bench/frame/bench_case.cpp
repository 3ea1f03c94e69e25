/*
 * Labels cases for the table and carries them between processes: the parent puts caseArguments on
 * a child's command line, and parseCase rebuilds and checks the case there. The two name arrays
 * also set the upper bounds of the scene and quality that parseCase accepts.
 */
#include "bench_case.h"

#include <array>
#include <cstdlib>

namespace tavrin::bench {
namespace {

// Indexed by the enumerator's value, so the order must follow Scene: closeUp is 4, "close-up,
// standard model".
constexpr std::array sceneNames{
    "generated sky",           "over plate, preserve sky", "over plate, rebuild sky",
    "over plate, opaque disc", "close-up, standard model", "close-up, physical model"};
constexpr std::array qualityNames{"Draft", "Standard", "High"};

}  // namespace

const char* sizeName(const Case& c) {
  switch (c.height) {
    case 1080:
      return "1080p";
    case 2160:
      return "UHD";
    case 4320:
      return "8K";
    default:
      return "custom";
  }
}

const char* sceneName(Scene scene) { return sceneNames[static_cast<std::size_t>(scene)]; }

const char* qualityName(int quality) { return qualityNames[static_cast<std::size_t>(quality)]; }

std::vector<std::string> caseArguments(const Case& c) {
  // The order is the one parseCase reads by position; std::to_string keeps six decimals, so 0.55
  // travels as 0.550000.
  return {std::to_string(c.width), std::to_string(c.height),
          std::to_string(static_cast<int>(c.scene)), std::to_string(c.quality),
          std::to_string(c.softness)};
}

std::optional<Case> parseCase(const std::vector<std::string>& words) {
  if (words.size() != 5) {
    return std::nullopt;
  }
  Case c;
  c.width = std::atoi(words[0].c_str());
  c.height = std::atoi(words[1].c_str());
  const int scene = std::atoi(words[2].c_str());
  c.quality = std::atoi(words[3].c_str());
  c.softness = std::atof(words[4].c_str());
  // The scene is checked as an int, before the cast makes it an enumerator.
  if (c.width <= 0 || c.height <= 0 || scene < 0 || scene >= static_cast<int>(sceneNames.size()) ||
      c.quality < 0 || c.quality >= static_cast<int>(qualityNames.size())) {
    return std::nullopt;
  }
  c.scene = static_cast<Scene>(scene);
  return c;
}

}  // namespace tavrin::bench
