/*
 * Writes and reads PNG files on disk, parses and packs colours, and follows render targets through
 * a pool. Refusals are checked by return value, and for paths that cannot be opened also by the
 * captured log line. The pool test is one sequence in which each count depends on the acquires and
 * releases before it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/render/color.h"
#include "engine/render/png_file.h"
#include "engine/render/render_target.h"

namespace engine {
namespace {

// The process id in the name keeps test programs running at the same time from overwriting each
// other's files.
std::string tempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("engine_render_" + std::to_string(::getpid()) + name)).string();
}

TEST(Png, WritesAndReadsBack) {
  RgbaImage img;
  img.width = 3;
  img.height = 2;
  // 3 * 2 pixels of 4 bytes make 24 values. The last three pixels have alpha 40, 80 and 120, so
  // losing or premultiplying alpha would show.
  img.pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
  const std::string path = tempPath("roundtrip.png");
  ASSERT_TRUE(writePng(path, img));
  const std::optional<RgbaImage> back = readPng(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 3u);
  EXPECT_EQ(back->height, 2u);
  EXPECT_EQ(back->pixels, img.pixels);
  std::filesystem::remove(path);
}

TEST(Png, RefusesWhatItCannotDo) {
  LogCapture logs;
  EXPECT_FALSE(writePng(tempPath("empty.png"), RgbaImage{}));
  // A 2 x 2 image needs 16 bytes; this one has 3 and must be refused before they are read past the
  // end.
  EXPECT_FALSE(writePng(tempPath("short.png"), RgbaImage{2, 2, std::vector<uint8_t>(3)}));
  EXPECT_FALSE(writePng("/nonexistent-dir/x.png", RgbaImage{1, 1, {1, 2, 3, 4}}));
  EXPECT_TRUE(logs.contains("png: cannot write /nonexistent-dir/x.png"));
  EXPECT_FALSE(readPng("/nonexistent-dir/x.png"));
  EXPECT_TRUE(logs.contains("png: cannot read /nonexistent-dir/x.png"));
  const std::string path = tempPath("notpng.png");
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // readPng opens it.
  std::ofstream(path) << "not a picture";
  EXPECT_FALSE(readPng(path));
  std::filesystem::remove(path);
}

TEST(Color, ParsesRichTextColours) {
  struct Case {
    const char* text;
    std::optional<Color> expected;
  };
  const Case cases[] = {
      {"#ff0000", colors::red},
      {"#00FF0080", Color::rgb(0, 255, 0, 128)},
      {"#abc", std::nullopt},
      {"ff0000", std::nullopt},
      {"#gg0000", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseHexColor(c.text), c.expected);
  }
  EXPECT_EQ(namedColor("Yellow"), Color::rgb(255, 255, 0));
  EXPECT_EQ(namedColor("orange"), Color::rgb(255, 165, 0));
  EXPECT_EQ(namedColor("nocolour"), std::nullopt);
  EXPECT_EQ(packColor(colors::red), 0xff0000ffu);
  // Red sits in the lowest byte and alpha in the highest: 2 clamps to ff, -1 to 00, and 0.5 rounds
  // to 80.
  EXPECT_EQ(packColor(Color{2, -1, 0.5f, 1}), 0xff8000ffu) << "channels clamp";
}

TEST(RenderTargetPool, ReusesReleasedTargetsOfTheSameSize) {
  RenderTargetPool pool(2);
  auto a = pool.acquire(640, 360);
  pool.release(a);
  // A second entry would let two later acquires share one target.
  pool.release(a);  // twice: still one entry
  EXPECT_EQ(pool.freeCount(), 1u);
  auto b = pool.acquire(640, 360);
  EXPECT_EQ(a, b);
  auto c = pool.acquire(320, 180);
  EXPECT_NE(c, b);
  EXPECT_EQ(pool.createdCount(), 2u);
  pool.release(b);
  pool.release(c);
  for (int i = 0; i < 3; ++i) pool.endFrame();
  EXPECT_EQ(pool.freeCount(), 0u) << "idle targets are dropped";
  EXPECT_EQ(pool.acquire(0, -5)->width(), 1) << "sizes are at least one pixel";
}

}  // namespace
}  // namespace engine
