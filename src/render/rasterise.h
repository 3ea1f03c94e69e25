#pragma once

#include <cstdint>
#include <functional>

#include "render/pixel.h"
#include "render/renderer.h"

namespace tavrin {

// Fills the width × height output pixels whose first column and row are x0, y0 of the
// render window's pixel grid with the celestial layer: n × n sub-samples per pixel
// (n = quality + 1), then the optical softness, a Gaussian blur in linear light, when it
// is 0.08 output pixels or wider. out holds the rows bottom first, without padding.
// abort, when set, is called on this thread only and cancels the render by throwing.
// Throws std::invalid_argument "Invalid render bounds" or "Blur buffer too large"; after
// any exception the output is partly written.
void render(const Renderer& renderer, std::int32_t x0, std::int32_t y0, std::int32_t width,
            std::int32_t height, Pixel* out, const std::function<void()>& abort);

// The sub-sampling stage of render alone, without the softness.
void renderSharp(const Renderer& renderer, std::int32_t x0, std::int32_t y0, std::int32_t width,
                 std::int32_t height, Pixel* out, const std::function<void()>& abort);

}  // namespace tavrin
