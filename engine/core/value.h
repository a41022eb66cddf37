#pragma once
// A typed value: what room and player properties, remote-call arguments and
// UI-bound operations carry. Maps are keyed by text.
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/math/quat.h"

namespace engine {

struct Value;
using ValueArray = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

struct Value {
  using Storage = std::variant<std::monostate, bool, uint8_t, int32_t, int64_t, float, double, std::string, Vec2,
                               Vec3, Quat, ValueArray, ValueMap>;
  enum class Kind : uint8_t { Null, Bool, Byte, Int32, Int64, Float, Double, Text, Vec2, Vec3, Quat, Array, Map };

  Storage v;

  Value() = default;
  Value(bool b) : v(b) {}
  Value(uint8_t b) : v(b) {}
  Value(int32_t i) : v(i) {}
  Value(int64_t i) : v(i) {}
  Value(float f) : v(f) {}
  Value(double d) : v(d) {}
  Value(const char* s) : v(std::string(s)) {}
  Value(std::string s) : v(std::move(s)) {}
  Value(engine::Vec2 x) : v(x) {}
  Value(engine::Vec3 x) : v(x) {}
  Value(engine::Quat x) : v(x) {}
  Value(ValueArray a) : v(std::move(a)) {}
  Value(ValueMap m) : v(std::move(m)) {}

  Kind kind() const { return static_cast<Kind>(v.index()); }
  bool isNull() const { return v.index() == 0; }
  bool operator==(const Value& o) const { return v == o.v; }

  template <class T>
  const T* get() const { return std::get_if<T>(&v); }

  // Lenient readers: numbers convert between kinds; anything else gives the fallback.
  int32_t asInt(int32_t fallback = 0) const;
  int64_t asInt64(int64_t fallback = 0) const;
  float asFloat(float fallback = 0) const;
  double asDouble(double fallback = 0) const;
  bool asBool(bool fallback = false) const;
  std::string asText(const std::string& fallback = {}) const;
  // A readable form for logs and tests.
  std::string describe() const;
};

}  // namespace engine
