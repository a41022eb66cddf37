/*
 * Decodes with libpng's simplified API in two steps, so the size in the header is checked before
 * the pixel buffer is allocated.
 */
#include "engine/device/png_image.h"

#include <png.h>

namespace engine {

std::optional<RgbaImage> decodePng(std::span<const uint8_t> bytes, std::string* error, size_t maxPixels) {
  auto fail = [&](std::string why) -> std::optional<RgbaImage> {
    if (error) *error = "png: " + why;
    return std::nullopt;
  };
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return fail(image.message);
  // Widened before multiplying, as 65536 x 65536 would wrap to 0 in 32 bits.
  const size_t pixels = size_t{image.width} * image.height;
  if (pixels > maxPixels) {
    // The begin step succeeded, so libpng holds read state that this early exit must release.
    png_image_free(&image);
    return fail(std::to_string(image.width) + "x" + std::to_string(image.height) + " is larger than " +
                std::to_string(maxPixels) + " pixels");
  }
  image.format = PNG_FORMAT_RGBA;
  RgbaImage out;
  out.width = image.width;
  out.height = image.height;
  out.pixels.resize(pixels * 4);
  // A row stride of 0 means rows packed without padding.
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    const std::string why = image.message;
    png_image_free(&image);
    return fail(why);
  }
  return out;
}

}  // namespace engine
