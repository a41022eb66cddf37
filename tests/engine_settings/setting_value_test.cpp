/*
 * Checks the conversions between text and typed setting values, and the names of the kinds.
 * Parsing takes the wanted kind and gives either a value of that kind or nullopt, with no partial
 * result. Formatting is tied to parsing by reading formatted floats back and comparing the floats
 * themselves.
 */
#include "engine/settings/setting_value.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <optional>

using engine::SettingKind;
using engine::SettingValue;

TEST(SettingValue, ParsesWholeNumbersInRangeAndTextAsIs) {
  struct Case {
    SettingKind kind;
    const char* text;
    std::optional<SettingValue> want;
  };
  // The two ends of int32 parse, and one past the top, 2147483648, is refused rather than wrapped.
  // 1e39 is above FLT_MAX, about 3.4e38, so it is refused instead of becoming infinity.
  const Case cases[] = {
      {SettingKind::Int, "42", SettingValue{42}},
      {SettingKind::Int, "-2147483648", SettingValue{INT32_MIN}},
      {SettingKind::Int, "2147483647", SettingValue{INT32_MAX}},
      {SettingKind::Int, "2147483648", std::nullopt},
      {SettingKind::Int, "4x", std::nullopt},
      {SettingKind::Int, " 4", std::nullopt},
      {SettingKind::Int, "1.5", std::nullopt},
      {SettingKind::Int, "", std::nullopt},
      {SettingKind::Float, "1.5", SettingValue{1.5f}},
      {SettingKind::Float, "-0.25", SettingValue{-0.25f}},
      {SettingKind::Float, "3", SettingValue{3.0f}},
      {SettingKind::Float, "1e39", std::nullopt},
      {SettingKind::Float, "nan", std::nullopt},
      {SettingKind::Float, "inf", std::nullopt},
      {SettingKind::Float, "0.5f", std::nullopt},
      {SettingKind::Float, "", std::nullopt},
      {SettingKind::Text, "", SettingValue{std::string()}},
      {SettingKind::Text, " two words\t", SettingValue{std::string(" two words\t")}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::parseSettingValue(c.kind, c.text), c.want)
        << engine::kindName(c.kind) << " from \"" << c.text << "\"";
  }
}

TEST(SettingValue, KindNamesReadBackAndUnknownNamesAreRefused) {
  for (SettingKind k : {SettingKind::Int, SettingKind::Float, SettingKind::Text}) {
    EXPECT_EQ(engine::parseKind(engine::kindName(k)), k);
  }
  EXPECT_EQ(engine::parseKind("bool"), std::nullopt);
  EXPECT_EQ(engine::parseKind("INT"), std::nullopt);
}

TEST(SettingValue, FormattedFloatsReadBackToTheSameFloat) {
  // 16777217 is 2^24 + 1, which a float cannot hold, so the literal is already 16777216 here and
  // the round trip is held to that.
  for (float f : {0.1f, 1.0f / 3.0f, -2.5f, FLT_MIN, FLT_MAX, 16777217.0f}) {
    const std::string text = engine::formatSettingValue(SettingValue{f});
    EXPECT_EQ(engine::parseSettingValue(SettingKind::Float, text), SettingValue{f}) << text;
  }
  // The stored float is nearer 0.100000001; the text must be the short form that still reads back.
  EXPECT_EQ(engine::formatSettingValue(SettingValue{0.1f}), "0.1");
  EXPECT_EQ(engine::formatSettingValue(SettingValue{-5}), "-5");
  EXPECT_EQ(engine::formatSettingValue(SettingValue{std::string("a\tb")}), "a\tb");
}
