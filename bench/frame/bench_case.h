#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavrin::bench {

// What a frame shows: the generated sky alone, or the Moon composited over a plate in one of
// the three sky integrations; or a close-up over the generated sky, the first-quarter Moon
// filling the frame's height at relief 2, in the standard or the physical rendering model.
enum class Scene { sky, preserve, rebuild, opaque, closeUp, closeUpPhysical };

// One row of the table: a frame size, a scene, a sampling level and an optical softness.
struct Case {
  int width = 0;
  int height = 0;
  Scene scene = Scene::sky;
  int quality = 1;  // 0 draft, 1 standard, 2 high
  double softness = 0;

  bool composite() const {
    return scene == Scene::preserve || scene == Scene::rebuild || scene == Scene::opaque;
  }
  bool closeUp() const { return scene == Scene::closeUp || scene == Scene::closeUpPhysical; }
};

const char* sizeName(const Case& c);
const char* sceneName(Scene scene);
const char* qualityName(int quality);

// The command-line words that carry a case to a child process, and back.
std::vector<std::string> caseArguments(const Case& c);
std::optional<Case> parseCase(const std::vector<std::string>& words);

}  // namespace tavrin::bench
