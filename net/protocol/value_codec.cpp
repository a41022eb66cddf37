/*
 * Turns engine values into tagged bytes and back. Writing recurses from writeValue through
 * writeBody into the container writers, which call writeValue again for their items. Reading
 * mirrors this: readAt takes the kind byte and hands arrays and maps to readArrayAt and readMapAt
 * with the depth raised by one. The first failure stays in the Reader, so the loops stop and a
 * failed container comes back empty instead of half filled. Both sides must agree on the payload
 * layouts, since only the kind byte is sent to describe them.
 */
#include "net/protocol/value_codec.h"

namespace net {

using engine::Value;
using Kind = engine::Value::Kind;

namespace {

void writeBody(Writer& w, const Value& v);

// Relies on the map iterating in ascending key order, because readMapAt refuses any other order.
void writeMapBody(Writer& w, const engine::ValueMap& m) {
  w.u32(static_cast<uint32_t>(m.size()));
  for (const auto& [k, item] : m) {
    w.text(k);
    writeValue(w, item);
  }
}

void writeArrayBody(Writer& w, const engine::ValueArray& a) {
  w.u32(static_cast<uint32_t>(a.size()));
  for (const Value& item : a) writeValue(w, item);
}

// A null adds nothing here, so its kind byte is its whole encoding.
void writeBody(Writer& w, const Value& v) {
  switch (v.kind()) {
    case Kind::Null: break;
    case Kind::Bool: w.boolean(*v.get<bool>()); break;
    case Kind::Byte: w.u8(*v.get<uint8_t>()); break;
    case Kind::Int32: w.i32(*v.get<int32_t>()); break;
    case Kind::Int64: w.i64(*v.get<int64_t>()); break;
    case Kind::Float: w.f32(*v.get<float>()); break;
    case Kind::Double: w.f64(*v.get<double>()); break;
    case Kind::Text: w.text(*v.get<std::string>()); break;
    case Kind::Vec2: { const auto& x = *v.get<engine::Vec2>(); w.f32(x.x); w.f32(x.y); break; }
    case Kind::Vec3: { const auto& x = *v.get<engine::Vec3>(); w.f32(x.x); w.f32(x.y); w.f32(x.z); break; }
    case Kind::Quat: { const auto& q = *v.get<engine::Quat>(); w.f32(q.x); w.f32(q.y); w.f32(q.z); w.f32(q.w); break; }
    case Kind::Array: writeArrayBody(w, *v.get<engine::ValueArray>()); break;
    case Kind::Map: writeMapBody(w, *v.get<engine::ValueMap>()); break;
  }
}

Value readAt(Reader& r, const ValueLimits& limits, int depth);

// Every element takes at least one byte, so a count larger than what is left is
// refused before anything is allocated.
uint32_t readCount(Reader& r, const ValueLimits& limits) {
  // A return of 0 keeps the callers' loops from running; they tell a failure from a truly empty
  // container by r.ok().
  const uint32_t n = r.u32();
  if (!r.ok()) return 0;
  if (n > limits.maxElements) {
    r.fail("container of " + std::to_string(n) + " entries exceeds " + std::to_string(limits.maxElements));
    return 0;
  }
  if (n > r.remaining()) {
    r.fail("container count larger than the input");
    return 0;
  }
  return n;
}

engine::ValueArray readArrayAt(Reader& r, const ValueLimits& limits, int depth) {
  engine::ValueArray a;
  const uint32_t n = readCount(r, limits);
  a.reserve(n);
  for (uint32_t i = 0; i < n && r.ok(); ++i) a.push_back(readAt(r, limits, depth));
  return r.ok() ? a : engine::ValueArray{};
}

engine::ValueMap readMapAt(Reader& r, const ValueLimits& limits, int depth) {
  engine::ValueMap m;
  const uint32_t n = readCount(r, limits);
  for (uint32_t i = 0; i < n && r.ok(); ++i) {
    std::string key = r.text(limits.maxTextLength);
    Value item = readAt(r, limits, depth);
    // A failed read yields an empty key or a null item, so stop before either reaches the map.
    if (!r.ok()) break;
    // One canonical form: keys ascending, each once (as they are written).
    if (!m.empty() && !(m.rbegin()->first < key)) {
      r.fail("map keys repeated or out of order");
      break;
    }
    // The check above proved this key greater than all stored ones, so the end is the exact hint
    // and no search is needed.
    m.emplace_hint(m.end(), std::move(key), std::move(item));
  }
  return r.ok() ? m : engine::ValueMap{};
}

Value readAt(Reader& r, const ValueLimits& limits, int depth) {
  const uint8_t tag = r.u8();
  if (!r.ok()) return {};
  // The bound relies on Map being the highest kind; a kind added after it would be refused here
  // until the bound moves.
  if (tag > static_cast<uint8_t>(Kind::Map)) {
    r.fail("unknown value kind " + std::to_string(tag));
    return {};
  }
  const auto kind = static_cast<Kind>(tag);
  // depth counts the containers around this value, which also bounds the recursion. With maxDepth
  // 8, readValue accepts eight nested arrays at depths 0 to 7 and refuses a ninth at depth 8.
  if ((kind == Kind::Array || kind == Kind::Map) && depth >= limits.maxDepth) {
    r.fail("value nested deeper than " + std::to_string(limits.maxDepth));
    return {};
  }
  Value v;
  switch (kind) {
    case Kind::Null: break;
    case Kind::Bool: v = Value(r.boolean()); break;
    case Kind::Byte: v = Value(r.u8()); break;
    case Kind::Int32: v = Value(r.i32()); break;
    case Kind::Int64: v = Value(r.i64()); break;
    case Kind::Float: v = Value(r.f32()); break;
    case Kind::Double: v = Value(r.f64()); break;
    case Kind::Text: v = Value(r.text(limits.maxTextLength)); break;
    case Kind::Vec2: { const float x = r.f32(); const float y = r.f32(); v = Value(engine::Vec2{x, y}); break; }
    case Kind::Vec3: {
      const float x = r.f32(); const float y = r.f32(); const float z = r.f32();
      v = Value(engine::Vec3{x, y, z});
      break;
    }
    case Kind::Quat: {
      const float x = r.f32(); const float y = r.f32(); const float z = r.f32(); const float qw = r.f32();
      v = Value(engine::Quat{x, y, z, qw});
      break;
    }
    case Kind::Array: v = Value(readArrayAt(r, limits, depth + 1)); break;
    case Kind::Map: v = Value(readMapAt(r, limits, depth + 1)); break;
  }
  // A failed scalar read leaves a zero of its kind in v; it is replaced by null so that it cannot
  // pass for data.
  return r.ok() ? v : Value{};
}

}  // namespace

void writeValue(Writer& w, const Value& v) {
  w.u8(static_cast<uint8_t>(v.kind()));
  writeBody(w, v);
}

Value readValue(Reader& r, const ValueLimits& limits) { return readAt(r, limits, 0); }

// No kind byte is written, so these bytes must be read back with readValueMap and not with
// readValue.
void writeValueMap(Writer& w, const engine::ValueMap& m) { writeMapBody(w, m); }
// The map itself counts as the first level: its items start at depth 1, just as when readValue
// meets a map at depth 0.
engine::ValueMap readValueMap(Reader& r, const ValueLimits& limits) { return readMapAt(r, limits, 1); }
void writeValueArray(Writer& w, const engine::ValueArray& a) { writeArrayBody(w, a); }
engine::ValueArray readValueArray(Reader& r, const ValueLimits& limits) { return readArrayAt(r, limits, 1); }

// Encodes into a scratch Writer and counts, so the size always matches writeValue but costs a full
// encoding. An Int32 gives 5: one kind byte and four of payload.
size_t encodedSize(const Value& v) {
  Writer w;
  writeValue(w, v);
  return w.size();
}
// Counts no kind byte: an empty map gives 4 here, but 5 when wrapped in a Value.
size_t encodedSize(const engine::ValueMap& m) {
  Writer w;
  writeValueMap(w, m);
  return w.size();
}
size_t encodedSize(const engine::ValueArray& a) {
  Writer w;
  writeValueArray(w, a);
  return w.size();
}

}  // namespace net
