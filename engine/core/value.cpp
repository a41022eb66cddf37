/*
 * Reads a Value leniently as a number, bool or text, and prints it for people. The numeric readers
 * share numeric(), which tries each number kind in turn, and the integer readers add range checks
 * through toInteger().
 */
#include "engine/core/value.h"

#include <sstream>

namespace engine {

namespace {
// Returns false and leaves out unset for null, text, vectors, quaternions and containers, so
// callers must test the result before using it.
template <class R>
bool numeric(const Value::Storage& v, R& out) {
  if (auto p = std::get_if<uint8_t>(&v)) { out = static_cast<R>(*p); return true; }
  if (auto p = std::get_if<int32_t>(&v)) { out = static_cast<R>(*p); return true; }
  if (auto p = std::get_if<int64_t>(&v)) { out = static_cast<R>(*p); return true; }
  if (auto p = std::get_if<float>(&v)) { out = static_cast<R>(*p); return true; }
  if (auto p = std::get_if<double>(&v)) { out = static_cast<R>(*p); return true; }
  if (auto p = std::get_if<bool>(&v)) { out = static_cast<R>(*p ? 1 : 0); return true; }
  return false;
}

template <class I>
I toInteger(const Value::Storage& v, I fallback) {
  double d;
  // Skips the detour through double, which is exact only up to 2^53, so asInt64 returns 2^53 + 1
  // unchanged.
  if (auto p = std::get_if<int64_t>(&v)) return static_cast<I>(*p);
  if (!numeric(v, d)) return fallback;
  if (!(d == d)) return fallback;  // NaN
  // Clamps first, since casting an out-of-range double is undefined: 3e9 read as int32 gives
  // 2147483647. The test is >= because the int64 maximum rounds up to 2^63 as a double, which no
  // longer fits.
  if (d >= static_cast<double>(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
  if (d <= static_cast<double>(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
  // Truncates toward zero, so -2.7 becomes -2.
  return static_cast<I>(d);
}
}  // namespace

int32_t Value::asInt(int32_t fallback) const { return toInteger<int32_t>(v, fallback); }
int64_t Value::asInt64(int64_t fallback) const { return toInteger<int64_t>(v, fallback); }
float Value::asFloat(float fallback) const { float f; return numeric(v, f) ? f : fallback; }
double Value::asDouble(double fallback) const { double d; return numeric(v, d) ? d : fallback; }
bool Value::asBool(bool fallback) const {
  if (auto p = std::get_if<bool>(&v)) return *p;
  double d;
  // Any nonzero number is true, so 0.5 is true here although asInt gives 0.
  return numeric(v, d) ? d != 0.0 : fallback;
}
// Numbers are not turned into text; they give the fallback.
std::string Value::asText(const std::string& fallback) const {
  if (auto p = std::get_if<std::string>(&v)) return *p;
  return fallback;
}

std::string Value::describe() const {
  std::ostringstream o;
  // kind() is the variant's index, so Kind must list its values in the order of Storage, or
  // std::get throws here.
  switch (kind()) {
    case Kind::Null: o << "null"; break;
    case Kind::Bool: o << (std::get<bool>(v) ? "true" : "false"); break;
    // Without the cast the stream would print the byte as a character.
    case Kind::Byte: o << static_cast<int>(std::get<uint8_t>(v)); break;
    case Kind::Int32: o << std::get<int32_t>(v); break;
    case Kind::Int64: o << std::get<int64_t>(v); break;
    case Kind::Float: o << std::get<float>(v); break;
    case Kind::Double: o << std::get<double>(v); break;
    case Kind::Text: o << '"' << std::get<std::string>(v) << '"'; break;
    case Kind::Vec2: { auto x = std::get<engine::Vec2>(v); o << "(" << x.x << ", " << x.y << ")"; break; }
    case Kind::Vec3: { auto x = std::get<engine::Vec3>(v); o << "(" << x.x << ", " << x.y << ", " << x.z << ")"; break; }
    case Kind::Quat: { auto x = std::get<engine::Quat>(v); o << "(" << x.x << ", " << x.y << ", " << x.z << ", " << x.w << ")"; break; }
    case Kind::Array: {
      o << "[";
      bool first = true;
      for (const auto& e : std::get<ValueArray>(v)) { o << (first ? "" : ", ") << e.describe(); first = false; }
      o << "]";
      break;
    }
    case Kind::Map: {
      o << "{";
      bool first = true;
      for (const auto& [k, e] : std::get<ValueMap>(v)) { o << (first ? "" : ", ") << k << ": " << e.describe(); first = false; }
      o << "}";
      break;
    }
  }
  return o.str();
}

}  // namespace engine
