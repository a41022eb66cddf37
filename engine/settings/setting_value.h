#pragma once
// A value held by the settings store: an int, a float or a text, and the
// words used for its kind on the command line and in the database.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

enum class SettingKind : uint8_t { Int, Float, Text };

// The alternatives are in SettingKind order.
using SettingValue = std::variant<std::int32_t, float, std::string>;

SettingKind kindOf(const SettingValue& value);
// "int", "float", "text".
std::string_view kindName(SettingKind kind);
std::optional<SettingKind> parseKind(std::string_view name);

// Reads `text` as a value of `kind`: ints are decimal and must fit 32 bits,
// floats must be finite and fit a float, texts are taken as they are.
// The whole text must be the number (no blanks, no trailing characters).
std::optional<SettingValue> parseSettingValue(SettingKind kind, std::string_view text);

// Decimal for ints, the shortest text that reads back to the same float for
// floats, the text itself for texts.
std::string formatSettingValue(const SettingValue& value);

}  // namespace engine
