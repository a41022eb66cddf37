#pragma once
// PNG files: screenshots out (libpng), pictures in (the device's decoder).
#include <optional>
#include <string>

#include "engine/device/png_image.h"

namespace engine {

// Writes 8-bit RGBA rows from the top; false (and one log line) when the
// image is malformed or the file cannot be written.
bool writePng(const std::string& path, const RgbaImage& image);
// Reads a PNG file as RGBA; nothing (and one log line) when it cannot.
std::optional<RgbaImage> readPng(const std::string& path);

}  // namespace engine
