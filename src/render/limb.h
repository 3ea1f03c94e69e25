#pragma once

#include <vector>

namespace tavrin {

class Renderer;

// The Moon's silhouette in the physical model: the limb's radius in Moon radii along every
// direction of the turned disc, 1 + relief × the height of the limb point seen there / R.
// Empty (the circle) in the standard model and without relief.
struct LimbProfile {
  static constexpr int directions = 8192;  // around the disc, from +x counter-clockwise

  std::vector<float> radii;  // directions + 1 entries, the last repeating the first
  double innermost = 1;
  double outermost = 1;

  // The radius toward disc coordinates (mx, my), linear between directions.
  double radius(double mx, double my) const;
};

// The profile of this frame's libration, turn and relief.
LimbProfile limbProfile(const Renderer& r);

}  // namespace tavrin
