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
void renderLayer(const Renderer& renderer, std::int32_t x0, std::int32_t y0, std::int32_t width,
                 std::int32_t height, Pixel* out, const std::function<void()>& abort);

// Receives row r (image row y0 + r) of the layer, width pixels, once it is final. Called
// concurrently from every thread of the render, each row exactly once and in no set order;
// the row is valid only during the call.
using RowSink = std::function<void(const Pixel* row, std::int32_t r)>;

// The layer of the width × height rectangle at x0, y0, as renderLayer gives it, handed row by
// row to `sink` on the thread that finished the row, the work spread over every available
// thread and bounded to 32 MiB of buffers allocated once. abort is called on this thread only;
// after an exception some rows have reached the sink, each whole. Throws as renderLayer does.
void renderRows(const Renderer& renderer, std::int32_t x0, std::int32_t y0, std::int32_t width,
                std::int32_t height, const RowSink& sink, const std::function<void()>& abort);

}  // namespace tavrin
