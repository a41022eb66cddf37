/*
 * Converts colours between floats, packed bytes and text. The two text lookups ignore letter case
 * and return nothing for input they don't recognise.
 */
#include "engine/render/color.h"

#include <array>
#include <cctype>
#include <string>

#include "engine/math/scalar.h"

namespace engine {

namespace {

// Clamps first, then rounds to nearest: 0.5 becomes 128 and 1.7 becomes 255.
uint32_t toByte(float v) { return static_cast<uint32_t>(clamp01(v) * 255.0f + 0.5f); }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

uint32_t packColor(const Color& c) {
  // Red lands in the lowest byte: (1, 0.5, 0, 1) packs to 0xFF0080FF.
  return toByte(c.r) | (toByte(c.g) << 8) | (toByte(c.b) << 16) | (toByte(c.a) << 24);
}

Color lerp(const Color& a, const Color& b, float t) {
  t = clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

std::optional<Color> parseHexColor(std::string_view text) {
  if (text.size() != 7 && text.size() != 9) return std::nullopt;
  if (text[0] != '#') return std::nullopt;
  // Alpha starts at 255, so the seven-character form is opaque.
  std::array<uint8_t, 4> c{0, 0, 0, 255};
  // Runs three times for 7 characters and four times for 9; "#ff8000" gives 255, 128, 0 and leaves
  // alpha alone.
  for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    const int hi = hexDigit(text[1 + i * 2]);
    const int lo = hexDigit(text[2 + i * 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    c[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return Color::rgb(c[0], c[1], c[2], c[3]);
}

std::optional<Color> namedColor(std::string_view name) {
  struct Named {
    const char* name;
    uint32_t rgb;
  };
  static constexpr Named kNames[] = {
      {"black", 0x000000},  {"blue", 0x0000ff},    {"brown", 0xa52a2a},  {"cyan", 0x00ffff},
      {"darkblue", 0x0000a0}, {"gray", 0x808080},  {"grey", 0x808080},   {"green", 0x008000},
      {"lightblue", 0xadd8e6}, {"lime", 0x00ff00}, {"magenta", 0xff00ff}, {"maroon", 0x800000},
      {"navy", 0x000080},   {"olive", 0x808000},   {"orange", 0xffa500}, {"purple", 0x800080},
      {"red", 0xff0000},    {"silver", 0xc0c0c0},  {"teal", 0x008080},   {"white", 0xffffff},
      {"yellow", 0xffff00},
  };
  std::string lower(name);
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  for (const Named& n : kNames) {
    if (lower == n.name) {
      // The casts keep only the low byte of each shift: 0xffa500 yields ff, a5, 00.
      return Color::rgb(static_cast<uint8_t>(n.rgb >> 16), static_cast<uint8_t>(n.rgb >> 8),
                          static_cast<uint8_t>(n.rgb));
    }
  }
  return std::nullopt;
}

}  // namespace engine
