#pragma once

namespace tavrin {

// Three doubles: a point or direction in Moon space, or an unpremultiplied RGB colour.
struct V {
  double x = 0;
  double y = 0;
  double z = 0;

  bool operator==(const V&) const = default;
};

}  // namespace tavrin
