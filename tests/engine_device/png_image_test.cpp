/*
 * Round-trips small pixel buffers: encodePng turns them into PNG bytes, which decodePng must turn
 * back into RGBA rows, or refuse with an error. Both tests are table-driven, and SCOPED_TRACE
 * names the row that failed. The span from bytesOf only borrows its string, so the string has to
 * outlive the decode.
 */
#include "engine/device/png_image.h"

#include <gtest/gtest.h>

#include "tests/engine_device/png_fixture.h"

namespace {
std::span<const uint8_t> bytesOf(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}
}  // namespace

TEST(PngImage, DecodesAnyFormatToRgbaRowsFromTheTop) {
  // The third pixel has alpha 0 yet must keep its blue of 255: colours are not multiplied by
  // alpha.
  const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0,  // top row
                                     10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 255};
  const std::vector<uint8_t> gray = {0, 128, 255, 7, 8, 9};
  struct Case {
    const char* name;
    std::string png;
    std::vector<uint8_t> want;
  };
  const Case cases[] = {
      {"rgba", testutil::encodePng(3, 2, rgba), rgba},
      {"gray", testutil::encodePng(3, 2, gray, PNG_FORMAT_GRAY),
       {0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255, 7, 7, 7, 255, 8, 8, 8, 255, 9, 9, 9, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.png.empty());
    std::string error;
    const std::optional<engine::RgbaImage> image = engine::decodePng(bytesOf(c.png), &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 3u);
    EXPECT_EQ(image->height, 2u);
    EXPECT_EQ(image->pixels, c.want);
  }
}

TEST(PngImage, RefusesWhatIsNotAWholePngOrTooLarge) {
  const std::string good = testutil::encodePng(3, 2, std::vector<uint8_t>(24, 77));
  struct Case {
    const char* name;
    std::string bytes;
    size_t maxPixels;
  };
  // A PNG ends in a 12-byte IEND chunk, so dropping 20 bytes cuts into the pixel chunk before it.
  // The last row has 3 x 2 = 6 pixels against a limit of 5.
  const Case cases[] = {
      {"empty", "", 100},
      {"not a png", "GIF89a and more bytes than a header", 100},
      {"signature only", good.substr(0, 8), 100},
      {"cut in the pixel data", good.substr(0, good.size() - 20), 100},
      {"more pixels than allowed", good, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(engine::decodePng(bytesOf(c.bytes), &error, c.maxPixels));
    EXPECT_TRUE(error.starts_with("png: ")) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
  EXPECT_TRUE(engine::decodePng(bytesOf(good), nullptr, 6)) << "exactly the allowed size decodes";
}
