#pragma once
// Encodes pixels as a PNG with libpng, to feed the decoder and the downloads.
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testutil {

// `format` is a libpng simplified format such as PNG_FORMAT_RGBA or PNG_FORMAT_GRAY.
inline std::string encodePng(uint32_t width, uint32_t height, const std::vector<uint8_t>& pixels,
                             uint32_t format = PNG_FORMAT_RGBA) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = format;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) return {};
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

}  // namespace testutil
