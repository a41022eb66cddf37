#pragma once
// Colour helpers for rendering and rich text. The Color type itself is the
// engine's (floating-point r, g, b, a on a 0..1 scale; values above 1 are
// kept and the shaders clamp what reaches the screen).
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/ui/ui.h"

namespace engine {

namespace colors {
inline constexpr Color red{1, 0, 0, 1};
inline constexpr Color green{0, 1, 0, 1};
inline constexpr Color blue{0, 0, 1, 1};
inline constexpr Color yellow{1, 1, 0, 1};
inline constexpr Color gray{0.5f, 0.5f, 0.5f, 1};
}  // namespace colors

inline Color operator*(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
inline Color operator*(const Color& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
inline Color operator+(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline Color withAlpha(const Color& c, float alpha) { return {c.r, c.g, c.b, alpha}; }
// Packed as 0xAABBGGRR (the byte order of RGBA8 memory), channels clamped to 0..1.
uint32_t packColor(const Color& c);
Color lerp(const Color& a, const Color& b, float t);  // t clamped to 0..1

// "#rrggbb" or "#rrggbbaa" (case-insensitive); nothing for any other text.
std::optional<Color> parseHexColor(std::string_view text);
// The colour names rich text accepts: black, blue, brown, cyan, darkblue, gray,
// grey, green, lightblue, lime, magenta, maroon, navy, olive, orange, purple,
// red, silver, teal, white, yellow (case-insensitive); nothing otherwise.
std::optional<Color> namedColor(std::string_view name);

}  // namespace engine
