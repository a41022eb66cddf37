#pragma once
// Decoding a PNG (a downloaded picture, say) into RGBA pixels for display.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct RgbaImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;  // 4 bytes (r, g, b, a) per pixel, rows from the top, no padding
};

// Any PNG colour type and depth comes out as 8-bit RGBA. Fails (with a
// one-line reason in `error`) on bytes that are not a whole PNG, and on a
// picture of more than `maxPixels` pixels, before allocating for it.
std::optional<RgbaImage> decodePng(std::span<const uint8_t> bytes, std::string* error = nullptr,
                                   size_t maxPixels = size_t{4096} * 4096);

}  // namespace engine
