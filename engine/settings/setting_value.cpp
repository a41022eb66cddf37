/*
 * Translates settings between the typed variant and text. The words for the kinds live in kindName
 * alone, and parseKind finds a kind by comparing against them. Input that is not a whole, storable
 * value comes back as nullopt.
 */
#include "engine/settings/setting_value.h"

#include <charconv>
#include <cmath>

namespace engine {

// The cast works because the variant index and the enum count alike: a text has index 2, which is
// SettingKind::Text.
SettingKind kindOf(const SettingValue& value) { return static_cast<SettingKind>(value.index()); }

std::string_view kindName(SettingKind kind) {
  switch (kind) {
    case SettingKind::Int: return "int";
    case SettingKind::Float: return "float";
    case SettingKind::Text: return "text";
  }
  return "?";
}

std::optional<SettingKind> parseKind(std::string_view name) {
  for (SettingKind k : {SettingKind::Int, SettingKind::Float, SettingKind::Text}) {
    if (kindName(k) == name) return k;
  }
  return std::nullopt;
}

namespace {
template <class T>
std::optional<T> parseWhole(std::string_view text) {
  T out{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  // from_chars stops at the first character it cannot use, so "12a" yields 12 with ptr short of
  // the end and is refused.
  if (text.empty() || ec != std::errc{} || ptr != end) return std::nullopt;
  return out;
}
}  // namespace

std::optional<SettingValue> parseSettingValue(SettingKind kind, std::string_view text) {
  switch (kind) {
    case SettingKind::Int:
      if (auto v = parseWhole<std::int32_t>(text)) return SettingValue{*v};
      return std::nullopt;
    case SettingKind::Float:
      // from_chars accepts "inf" and "nan", hence the extra test.
      if (auto v = parseWhole<float>(text); v && std::isfinite(*v)) return SettingValue{*v};
      return std::nullopt;
    case SettingKind::Text: return SettingValue{std::string(text)};
  }
  return std::nullopt;
}

std::string formatSettingValue(const SettingValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  char buffer[32];
  std::to_chars_result r{};
  if (const auto* i = std::get_if<std::int32_t>(&value)) {
    r = std::to_chars(buffer, buffer + sizeof buffer, *i);
  } else {
    r = std::to_chars(buffer, buffer + sizeof buffer, std::get<float>(value));
  }
  // to_chars writes no terminator, so r.ptr marks the end.
  return std::string(buffer, r.ptr);
}

}  // namespace engine
