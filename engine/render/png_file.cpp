/*
 * Writes images through libpng and reads them through decodePng, reporting failure by return value
 * plus a log line. On the writing side, writePng() owns the file, the row table and the libpng
 * structs, while encode() makes the calls that may jump out on error.
 */
#include "engine/render/png_file.h"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/core/log.h"

namespace engine {

namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

// Turns libpng's errors into a failed call instead of an abort.
void onPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onPngWarning(png_structp, png_const_charp) {}

// libpng reports errors by long jump, so everything that needs destruction
// lives in the caller.
bool encode(png_structp png, png_infop info, FILE* f, const RgbaImage& image, std::vector<png_bytep>& rows) {
  // A libpng error resumes here with a nonzero value. The jump skips destructors, so no local that
  // owns something may be added to this function.
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, f);
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool writePng(const std::string& path, const RgbaImage& image) {
  // The pixel count must match exactly, so a 2 by 3 image needs 24 bytes. Widening to size_t first
  // keeps the product from wrapping at 32 bits. This runs before fopen, which would truncate an
  // existing file.
  if (image.width == 0 || image.height == 0 || image.pixels.size() != size_t{image.width} * image.height * 4) {
    log("png: nothing to write to " + path);
    return false;
  }
  std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
  if (!f) {
    log("png: cannot write " + path);
    return false;
  }
  // libpng takes non-const rows but only reads them when writing.
  std::vector<png_bytep> rows(image.height);
  // Row y starts at byte y * width * 4, so at width 2 row 1 begins at byte 8.
  for (uint32_t y = 0; y < image.height; ++y)
    rows[y] = const_cast<png_bytep>(image.pixels.data() + size_t{y} * image.width * 4);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  const bool ok = png && info && encode(png, info, f.get(), image, rows);
  // Runs on success and failure alike, and libpng accepts a null struct here if creation failed.
  png_destroy_write_struct(&png, info ? &info : nullptr);
  if (!ok) log("png: cannot write " + path);
  return ok;
}

std::optional<RgbaImage> readPng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log("png: cannot read " + path);
    return std::nullopt;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  std::optional<RgbaImage> image = decodePng(bytes, &error);
  if (!image) log("png: cannot read " + path + ": " + error);
  return image;
}

}  // namespace engine
